#pragma once
// Fixture levels for the gameplay tests: a scene file written to the temporary assets folder and
// loaded the way the game loads its levels, so creation and first-frame hooks run in the real
// order. The outside SDKs are recording fakes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "framework/injection/register_types.h"
#include "framework/levels/register_types.h"
#include "game/gameplay_hooks.h"
#include "game/register_types.h"
#include "runtime/register_types.h"
#include "services/register_types.h"
#include "tests/game/recorders.h"
#include "tests/services/fake_sdks.h"
#include "tests/support/test_support.h"
#include "ui/register_types.h"

namespace game_test {

using engine::Vec2;
using engine::Vec3;
using testing_support::ExpectNear;

class GameTest : public testing_support::EngineTest {
 protected:
  GameTest() {
    framework::RegisterInjectionTypes();
    services::RegisterServicesTypes();
    runtime::RegisterRuntimeTypes();
    framework::RegisterLevelsTypes();
    ui::RegisterUiTypes();
    game::RegisterGameTypes();
    game::ResetGameplayHooks();  // whatever an earlier test of this process left
    engine::Registry::Of<HookRecorder>();
    Record().Clear();
    sdk = fakes::Install(*engine);
    engine->GetInput().SetScreenSize(1080, 1920);
    WriteAsset("scenes/boot.json", R"({"format":1,"name":"Boot","objects":[]})");
  }

  // Writes `objects` (a JSON array of scene objects) as the level at build index 1 of a build of
  // three (boot, this level twice) and loads it. Runs no frame.
  void LoadLevel(const std::string& objects) {
    WriteAsset("scenes/level.json", fmt::format(R"({{"format":1,"name":"Level","objects":{}}})", objects));
    engine::BuildList build;
    build.scenes = {"scenes/boot.json", "scenes/level.json", "scenes/level.json"};
    engine->SetBuild(std::move(build));
    ASSERT_TRUE(engine->LoadSceneNow(1)) << fmt::format("{}", fmt::join(log->Texts(engine::LogLevel::Error), "\n"));
  }

  // Game time passes in frames of 1/60 s; a little more than `seconds` have passed afterwards.
  void Seconds(float seconds) { Frames(static_cast<int>(std::ceil(seconds * 60.0f)) + 1); }
  // Frames until `seconds` of game time have passed, at most; the last frame ends at or before.
  void FramesFor(float seconds) { Frames(static_cast<int>(std::floor(seconds * 60.0f + 1e-3f))); }

  fakes::Installed sdk;
};

}  // namespace game_test
