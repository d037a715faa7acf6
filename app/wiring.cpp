#include "app/wiring.h"

#include "engine/register_types.h"

// Each layer is wired in once it exists (FR_HAS_<LAYER> comes from app/CMakeLists.txt).
#if defined(FR_HAS_UTILS) && __has_include("utils/register_types.h")
#include "utils/register_types.h"
#define WIRE_UTILS 1
#endif
#if defined(FR_HAS_FRAMEWORK_INJECTION) && __has_include("framework/injection/register_types.h")
#include "framework/injection/register_types.h"
#define WIRE_FRAMEWORK_INJECTION 1
#endif
#if defined(FR_HAS_SERVICES) && __has_include("services/register_types.h")
#include "services/register_types.h"
#define WIRE_SERVICES 1
#endif
#if defined(FR_HAS_FRAMEWORK_LEVELS) && __has_include("framework/levels/register_types.h")
#include "framework/levels/register_types.h"
#define WIRE_FRAMEWORK_LEVELS 1
#endif
#if defined(FR_HAS_RUNTIME) && __has_include("runtime/register_types.h")
#include "runtime/register_types.h"
#define WIRE_RUNTIME 1
#endif
#if defined(FR_HAS_UI) && __has_include("ui/register_types.h")
#include "ui/register_types.h"
#define WIRE_UI 1
#endif
#if defined(FR_HAS_GAME) && __has_include("game/register_types.h")
#include "game/register_types.h"
#define WIRE_GAME 1
#endif
#if defined(FR_HAS_SAMPLES) && __has_include("samples/register_types.h")
#include "samples/register_types.h"
#define WIRE_SAMPLES 1
#endif
#if defined(FR_HAS_PLATFORM_SDK) && __has_include("platform/sdk/install.h")
#include "platform/sdk/install.h"
#define WIRE_PLATFORM_SDK 1
#include "platform/sdk/register_types.h"
#endif

namespace app {

void RegisterAllTypes() {
  engine::RegisterEngineTypes();
#ifdef WIRE_UTILS
  RegisterUtilsTypes();
#endif
#ifdef WIRE_FRAMEWORK_INJECTION
  RegisterInjectionTypes();
#endif
#ifdef WIRE_SERVICES
  RegisterServicesTypes();
#endif
#ifdef WIRE_FRAMEWORK_LEVELS
  RegisterLevelsTypes();
#endif
#ifdef WIRE_RUNTIME
  RegisterRuntimeTypes();
#endif
#ifdef WIRE_UI
  RegisterUiTypes();
#endif
#ifdef WIRE_GAME
  RegisterGameTypes();
#endif
#ifdef WIRE_SAMPLES
  RegisterSamplesTypes();
#endif
#ifdef WIRE_PLATFORM_SDK
  RegisterPlatformSdkTypes();
#endif
}

void InstallServices(engine::Engine& engine, const std::filesystem::path& dataDir) {
#ifdef WIRE_PLATFORM_SDK
  // The outside SDKs are stand-ins that record every call in DATA_DIR/analytics.jsonl.
  InstallSdkStandIns(engine, dataDir);
#else
  (void)engine;
  (void)dataDir;
#endif
}

}  // namespace app
