#include "app/wiring.h"

#include "engine/register_types.h"

// Each layer is wired in once it exists.
#if __has_include("utils/register_types.h")
#include "utils/register_types.h"
#define FR_HAS_UTILS 1
#endif
#if __has_include("framework/injection/register_types.h")
#include "framework/injection/register_types.h"
#define FR_HAS_INJECTION 1
#endif
#if __has_include("services/register_types.h")
#include "services/register_types.h"
#define FR_HAS_SERVICES 1
#endif
#if __has_include("framework/levels/register_types.h")
#include "framework/levels/register_types.h"
#define FR_HAS_LEVELS 1
#endif
#if __has_include("runtime/register_types.h")
#include "runtime/register_types.h"
#define FR_HAS_RUNTIME 1
#endif
#if __has_include("ui/register_types.h")
#include "ui/register_types.h"
#define FR_HAS_UI 1
#endif
#if __has_include("game/register_types.h")
#include "game/register_types.h"
#define FR_HAS_GAME 1
#endif
#if __has_include("platform/sdk/install.h")
#include "platform/sdk/install.h"
#include "platform/sdk/register_types.h"
#define FR_HAS_SDK_STAND_INS 1
#endif
#if __has_include("samples/register_types.h")
#include "samples/register_types.h"
#define FR_HAS_SAMPLES 1
#endif

namespace app {

void RegisterAllTypes() {
  engine::RegisterEngineTypes();
#ifdef FR_HAS_UTILS
  RegisterUtilsTypes();
#endif
#ifdef FR_HAS_INJECTION
  RegisterInjectionTypes();
#endif
#ifdef FR_HAS_SERVICES
  RegisterServicesTypes();
#endif
#ifdef FR_HAS_LEVELS
  RegisterLevelsTypes();
#endif
#ifdef FR_HAS_RUNTIME
  RegisterRuntimeTypes();
#endif
#ifdef FR_HAS_UI
  RegisterUiTypes();
#endif
#ifdef FR_HAS_GAME
  RegisterGameTypes();
#endif
#ifdef FR_HAS_SAMPLES
  RegisterSamplesTypes();
#endif
#ifdef FR_HAS_SDK_STAND_INS
  RegisterPlatformSdkTypes();
#endif
}

void InstallServices(engine::Engine& engine, const std::filesystem::path& dataDir) {
#ifdef FR_HAS_SDK_STAND_INS
  // The outside SDKs are stand-ins that record every call in DATA_DIR/analytics.jsonl.
  InstallSdkStandIns(engine, dataDir);
#else
  (void)engine;
  (void)dataDir;
#endif
}

}  // namespace app
