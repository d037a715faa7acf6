#pragma once
// A level scene for the reusable-UI tests: the services object (container, analytics, level
// progression, money, waits) and a screen canvas of 1080 x 1920 holding the UI under test, most
// often the shipped prefabs from assets/prefabs. The outside SDKs are recording fakes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/injection/mono_di.h"
#include "framework/injection/register_types.h"
#include "framework/injection/signal_bus.h"
#include "framework/levels/register_types.h"
#include "runtime/register_types.h"
#include "services/register_types.h"
#include "tests/services/fake_sdks.h"
#include "tests/support/test_support.h"
#include "ui/register_types.h"

namespace ui_test {

using engine::Vec2;

class LevelUiTest : public testing_support::EngineTest {
 protected:
  LevelUiTest() {
    framework::RegisterInjectionTypes();
    services::RegisterServicesTypes();
    runtime::RegisterRuntimeTypes();
    framework::RegisterLevelsTypes();
    ui::RegisterUiTypes();
    sdk = fakes::Install(*engine);
    engine->GetInput().SetScreenSize(1080, 1920);
    // The tests run from the source folder; the shipped prefabs are what the levels use.
    std::filesystem::copy("assets/prefabs", assets / "prefabs",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    WriteAsset("prefabs/test_services.json", R"({"format":1,"root":{"name":"Services","components":[
      {"type":"MonoDI"},{"type":"AnalyticsHandler"},{"type":"SceneProgression"},{"type":"MoneySystem"},
      {"type":"WaitSystem"}]}})");
    WriteAsset("scenes/boot.json", R"({"format":1,"name":"Boot","objects":[]})");
  }

  // Loads a level at build index 1 of a build of three (boot, this level twice) whose canvas
  // holds `canvasChildren`, a JSON array of objects. Runs no frame.
  void LoadLevel(const std::string& canvasChildren) {
    WriteAsset("scenes/level.json", fmt::format(R"({{"format":1,"name":"Level","objects":[
      {{"prefab":"prefabs/test_services.json"}},
      {{"name":"Canvas","transform":{{"type":"RectTransform"}},"components":[{{"type":"Canvas"}}],
        "children":{}}}]}})",
                                                canvasChildren));
    engine::BuildList build;
    build.scenes = {"scenes/boot.json", "scenes/level.json", "scenes/level.json"};
    engine->SetBuild(std::move(build));
    ASSERT_TRUE(engine->LoadSceneNow(1)) << fmt::format("{}", fmt::join(log->Texts(engine::LogLevel::Error), "\n"));
  }
  // One shipped prefab on the canvas.
  static std::string Prefab(const std::string& name, const std::string& overrides = "[]") {
    return fmt::format(R"({{"prefab":"prefabs/{}.json","overrides":{}}})", name, overrides);
  }

  std::string TextOf(const std::string& path) { return Get<engine::Text>(path).GetText(); }

  framework::SignalBus& Bus() { return framework::MonoDI::Instance()->Signal(); }

  // Game time passes in frames of 1/60 s; a little more than `seconds` have passed afterwards.
  void Seconds(float seconds) { Frames(static_cast<int>(std::ceil(seconds * 60.0f)) + 1); }


  int Money() const { return engine->GetPrefs().GetInt("PlayerMoney", 0); }

  // Instantiates a shipped prefab on the canvas of a running level; it must come in without a
  // warning or an error.
  void ExpectPrefabInstantiatesCleanly(const std::string& name) {
    log->Clear();
    engine::SceneObject* o = engine->InstantiatePrefab("prefabs/" + name + ".json", &Object("/Canvas"));
    EXPECT_NE(o, nullptr) << name;
    Frames(2);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u)
        << name << ":\n" << fmt::format("{}", fmt::join(log->Texts(engine::LogLevel::Error), "\n"));
    EXPECT_EQ(log->Count(engine::LogLevel::Warning), 0u)
        << name << ":\n" << fmt::format("{}", fmt::join(log->Texts(engine::LogLevel::Warning), "\n"));
  }

  fakes::Installed sdk;
};

}  // namespace ui_test
