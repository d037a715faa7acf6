// How the shipped levels look while they play: the world bends around the camera on every
// material the level draws, the runner's model leans into the autopilot's turns, and the
// settings gear is there while the level is played.
#include <algorithm>
#include <set>

#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "game/ui_manager.h"
#include "tests/levels_game/levels_fixture.h"

namespace levels_test {
namespace {

TEST_F(LevelsGameTest, EveryMaterialOfALevelBendsAroundTheCameraAndTheRunnerLeans) {
  Boot();
  float minYaw = 0, maxYaw = 0;
  int gameFrames = 0, gearFrames = 0;
  int bentFrames = 0, checkedFrames = 0;
  std::set<const engine::Material*> unbent;
  PlayLevels(1, [&] {
    if (eng->ActiveBuildIndex() != 1 || game::UIManager::currentState != game::UIManager::GameState::Game) return;
    ++gameFrames;
    if (auto* gear = Find("/Canvas/Settings/Root/Gear"); gear && gear->ActiveInHierarchy()) ++gearFrames;
    if (auto* model = Find("/Path/Runner/Character/Model")) {
      float yaw = model->GetTransform().LocalEulerAngles().y;
      if (yaw > 180) yaw -= 360;
      minYaw = std::min(minYaw, yaw);
      maxYaw = std::max(maxYaw, yaw);
    }
    if (eng->GetTime().frameCount % 120 != 0) return;
    // What the renderer reads: every renderer's drawing material carries the bend, centred on
    // where the camera was at the last frame hook (the camera follows in the late hooks).
    const auto* camera = Find("/MainCamera");
    ASSERT_NE(camera, nullptr);
    ++checkedFrames;
    bool allBent = true;
    for (const engine::Renderer* r : eng->GetActiveScene().FindAll<engine::Renderer>()) {
      const engine::Material* m = r->DrawMaterial();
      if (!m || !m->HasVector("_Center") || m->GetFloat("_Power") <= 0) {
        unbent.insert(m);
        allBent = false;
        continue;
      }
      const engine::Vec3 center(m->GetVector("_Center"));
      EXPECT_EQ(m->GetVector("_Center").w, 0.0f);
      EXPECT_LT(glm::length(center - camera->GetTransform().Position()), 1.0f) << m->name;
    }
    bentFrames += allBent;
  });
  EXPECT_GT(checkedFrames, 5);
  EXPECT_EQ(bentFrames, checkedFrames) << unbent.size() << " materials without the bend";
  // The lean is a yaw of the model of up to 45 degrees either way; the autopilot turns both ways.
  EXPECT_LT(minYaw, -20.0f);
  EXPECT_GT(maxYaw, 20.0f);
  // The settings gear shows from the tap on Play on (the start menu's signal).
  EXPECT_EQ(gearFrames, gameFrames);
}

}  // namespace
}  // namespace levels_test
