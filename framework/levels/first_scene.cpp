/*
 * Runs the boot scene as a coroutine. Start launches Boot, which starts the SDKs through VexloV3
 * and, a frame later, hands over to SceneProgression to load the level. The attribution SDK comes
 * last because it alone depends on the settings file; without a token it is skipped and the boot
 * goes on.
 */
#include "framework/levels/first_scene.h"

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/sdk/outside_sdks.h"
#include "engine/scene.h"
#include "engine/value_codec.h"
#include "framework/levels/scene_progression.h"
#include "services/game_settings.h"

namespace framework {

using services::GameSettingsLoad;
using services::LoadGameSettings;

void FirstScene::Describe(engine::ClassBuilder<FirstScene>& c) {
  c.Base<InjectedMono>();
  c.Method("VexloV3", &FirstScene::VexloV3);
}

void FirstScene::Start() { StartRoutine(Boot()); }

engine::Routine FirstScene::Boot() {
  co_await engine::NextFrame();
  VexloV3();
  co_await engine::NextFrame();
  GetEngine().GetTime().targetFrameRate = kTargetFrameRate;
  // Without a SceneProgression the routine ends after the error and the boot scene stays active.
  if (SceneProgression* progression = _sceneProgression.Get()) {
    progression->LoadNextSceneFromFirstScene();
  } else {
    engine::Log::Error("FirstScene: no SceneProgression on the services object; the level cannot be loaded");
  }
}

void FirstScene::VexloV3() {
  engine::OutsideSdks& sdks = *GetEngine().GetDevices().sdks;
  if (sdks.social->IsInitialized()) {
    sdks.social->ActivateApp();
  } else {
    sdks.social->Init();
  }
  sdks.gameAnalytics->Initialize();
  sdks.publisher->GameStart();
  sdks.publisher->HideDebugOverlay();
  StartAttribution();
}

void FirstScene::StartAttribution() {
  const auto file = GetEngine().GetConfig().assetsDir / "settings.json";
  GameSettingsLoad settings = LoadGameSettings(file);
  // Errors in the settings do not end the start by themselves; only an empty token does, before
  // the holder object is created.
  for (const auto& e : settings.errors) engine::Log::Error(e);
  if (settings.settings.attributionAppToken.empty()) return;

  engine::AttributionConfig config;
  config.appToken = std::move(settings.settings.attributionAppToken);
  config.environment = engine::AttributionEnvironment::Production;
  config.allowSuppressLogLevel = true;
  config.logLevel = engine::AttributionLogLevel::Info;
  config.sendInBackground = true;

  auto& sdk = *GetEngine().GetDevices().sdks->attribution;
  // The holder carries the name the SDK gives for its callbacks, and has its callback component
  // before Start runs.
  engine::SceneObject* holder = GetScene().CreateObject(sdk.CallbackObjectName());
  sdk.AddCallbackComponent(*holder);
  sdk.Start(config);
  engine::Log::InfoF("Attribution SDK started (app token of {} characters)", config.appToken.size());
}

}  // namespace framework
