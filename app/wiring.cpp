#include "app/wiring.h"

#include "engine/register_types.h"
#include "framework/injection/register_types.h"
#include "framework/levels/register_types.h"
#include "engine/audio/sound_recorder.h"
#include "game/feedback.h"
#include "game/register_types.h"
#include "platform/sdk/install.h"
#include "platform/sdk/register_types.h"
#include "runtime/register_types.h"
#include "samples/register_types.h"
#include "services/register_types.h"
#include "ui/register_types.h"
#include "utils/register_types.h"

using framework::RegisterInjectionTypes;
using framework::RegisterLevelsTypes;
using game::Feedback;
using game::RegisterGameTypes;
using platform::sdk::InstallSdkStandIns;
using platform::sdk::RegisterPlatformSdkTypes;
using runtime::RegisterRuntimeTypes;
using samples::RegisterSamplesTypes;
using services::RegisterServicesTypes;
using ui::RegisterUiTypes;
using utils::RegisterUtilsTypes;

namespace app {

// Runs once per StartSession, so a process with several sessions, such as levels_bench, repeats
// every registration.
void RegisterAllTypes() {
  engine::RegisterEngineTypes();
  RegisterUtilsTypes();
  RegisterInjectionTypes();
  RegisterServicesTypes();
  RegisterLevelsTypes();
  RegisterRuntimeTypes();
  RegisterUiTypes();
  RegisterGameTypes();
  RegisterSamplesTypes();
  RegisterPlatformSdkTypes();
}

void InstallServices(engine::Engine& engine, const std::filesystem::path& dataDir) {
  // The outside SDKs are stand-ins that record every call in DATA_DIR/analytics.jsonl.
  InstallSdkStandIns(engine, dataDir);
  // Headless, every sound started is a line of DATA_DIR/sounds.jsonl; the window frontend puts
  // the sound device in its place.
  if (dataDir.empty()) {
    Feedback::InstallSounds(engine, std::make_shared<engine::NullAudioOutput>());
  } else {
    Feedback::InstallSounds(engine, std::make_shared<engine::SoundRecorder>(dataDir / engine::SoundRecorder::kFileName));
  }
}

}  // namespace app
