#pragma once
// A build of scenes made for the level-flow tests: boot scene at index 0, then level scenes that
// each hold the services object (container, analytics, progression).
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/prefs.h"
#include "engine/scene.h"
#include "framework/injection/register_types.h"
#include "framework/levels/register_types.h"
#include "framework/levels/scene_progression.h"
#include "services/register_types.h"
#include "tests/services/fake_sdks.h"
#include "tests/support/test_support.h"

namespace levels_test {

class LevelFlowTest : public testing_support::EngineTest {
 protected:
  LevelFlowTest() {
    framework::RegisterInjectionTypes();
    services::RegisterServicesTypes();
    framework::RegisterLevelsTypes();
    sdk = fakes::Install(*engine);
    WriteAsset("prefabs/services.json", R"({"format":1,"root":{"name":"Services","components":[
      {"type":"MonoDI"},{"type":"AnalyticsHandler"},{"type":"SceneProgression"}]}})");
    WriteAsset("scenes/boot.json", R"({"format":1,"name":"Boot","objects":[
      {"prefab":"prefabs/services.json"},{"name":"FirstScene","components":[{"type":"FirstScene"}]}]})");
  }

  // Boot plus levels 1..n-1.
  void MakeBuild(int n) {
    engine::BuildList build;
    build.scenes.push_back("scenes/boot.json");
    for (int i = 1; i < n; ++i) {
      const std::string file = fmt::format("scenes/level{}.json", i);
      WriteAsset(file, fmt::format(R"({{"format":1,"name":"Level{}","objects":[{{"prefab":"prefabs/services.json"}}]}})", i));
      build.scenes.push_back(file);
    }
    engine->SetBuild(std::move(build));
  }

  framework::SceneProgression& Progression() {
    auto* p = Scene().FindFirst<framework::SceneProgression>();
    if (!p) throw testing_support::MissingInScene("no SceneProgression in the scene");
    return *p;
  }
  int Active() const { return engine->ActiveBuildIndex(); }
  // As the game reads them: both default to 1.
  int CurrentScene() const { return engine->GetPrefs().GetInt("CurrentScene", 1); }
  int LevelNumber() const { return engine->GetPrefs().GetInt("TotalFinishedScenes", 1); }

  // Boots from the boot scene: the level is loaded at the end of the third frame; one more frame
  // starts it.
  void Boot() {
    ASSERT_TRUE(engine->LoadSceneNow(0));
    Frames(4);
  }
  // Completes the active level and runs until the next one has started.
  void Complete(bool isFinalRandom = true) {
    Progression().LoadNextScene(isFinalRandom);
    Frames(2);
  }
  void Reload() {
    Progression().ReloadScene();
    Frames(2);
  }
  // The publisher's level events so far, without the boot-time ones.
  std::vector<std::string> LevelReports() {
    std::vector<std::string> out;
    for (auto& c : sdk.calls->Take())
      if (c.starts_with("publisher.level_")) out.push_back(c);
    return out;
  }

  fakes::Installed sdk;
};

}  // namespace levels_test
