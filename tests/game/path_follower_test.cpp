// The path follower: switched on by the run, off at the finish, slowed near each control point.
#include <vector>

#include "engine/spline/spline_follower.h"
#include "game/spline_follower_controller.h"
#include "game/spline_speed_controller.h"
#include "tests/game/runner_fixture.h"

using game::SplineSpeedController;
using game::UIManager;

namespace game_test {
namespace {

using State = UIManager::GameState;

// A straight path with control points every 10 units along z; the follower starts at its start,
// switched off, with a speed in the scene that the controller overwrites.
constexpr const char* kPath = R"([
  {"name":"Path","components":[{"type":"SplineComputer","settings":{"points":[[0,0,0],[0,0,10],[0,0,20],[0,0,30],[0,0,60]]}}]},
  {"name":"Follower","components":[
    {"type":"SplineFollower","settings":{"spline":"/Path","follow":false,"followSpeed":1}},
    {"type":"SplineFollowerController"},{"type":"SplineSpeedController"}]}
])";

class PathFollowerTest : public GameTest {
 protected:
  void SetUp() override {
    LoadLevel(kPath);
    Frames(1);
  }
  engine::SplineFollower& Follower() { return Get<engine::SplineFollower>("/Follower"); }
  float Z() { return Object("/Follower").GetTransform().Position().z; }
};

TEST_F(PathFollowerTest, StartsWithTheRunAndStopsAtTheFinish) {
  Frames(30);
  EXPECT_EQ(Z(), 0.0f);
  UIManager::currentState = State::Game;
  Frames(30);
  const float moving = Z();
  EXPECT_GT(moving, 1.0f);
  UIManager::currentState = State::LevelComplete;
  Frames(1);
  const float stopped = Z();
  Frames(30);
  EXPECT_EQ(Z(), stopped);
  // Switched on once per level: back in Game the follower stays off.
  UIManager::currentState = State::Game;
  Frames(30);
  EXPECT_EQ(Z(), stopped);
}

TEST_F(PathFollowerTest, FifteenOnTheWayThreeNearEachControlPointInTurn) {
  UIManager::currentState = State::Game;
  struct Slow {
    float from, to;
  };
  std::vector<Slow> slows;
  bool slow = false;
  for (int frame = 0; frame < 6 * 60; ++frame) {
    Frames(1);
    const float speed = Follower().followSpeed;
    ASSERT_TRUE(speed == 15.0f || speed == 3.0f) << speed;
    if (speed == 3.0f) {
      if (!slow) slows.push_back({Z(), Z()});
      slows.back().to = Z();
    }
    slow = speed == 3.0f;
  }
  // Points 1, 2 and 3 in turn (point 0 is the start), each while within half a unit; the last
  // point is the path's end, where the follower stands within reach of it.
  ASSERT_EQ(slows.size(), 4u);
  const float points[] = {10, 20, 30};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(slows[k].from, points[k] - 0.5f, 0.26f) << k;
    EXPECT_NEAR(slows[k].to, points[k] + 0.5f, 0.06f) << k;
  }
  EXPECT_NEAR(slows[3].to, 60.0f, 1e-3f);
  EXPECT_EQ(Get<SplineSpeedController>("/Follower").NextPoint(), 4);
}

TEST_F(PathFollowerTest, PastTheLastPointTheSpeedIsLeftAlone) {
  LoadLevel(R"([
    {"name":"Path","components":[{"type":"SplineComputer","settings":{"points":[[0,0,0],[0,0,10]]}}]},
    {"name":"Follower","components":[
      {"type":"SplineFollower","settings":{"spline":"/Path","follow":false,"followSpeed":7}},
      {"type":"SplineSpeedController","settings":{"i":2}}]}])");
  Frames(3);
  EXPECT_EQ(Follower().followSpeed, 7.0f);
}

TEST_F(PathFollowerTest, RunsAtFifteenUnitsASecond) {
  UIManager::currentState = State::Game;
  Frames(1);
  const float z0 = Z();
  Frames(30);
  EXPECT_NEAR(Z() - z0, 7.5f, 0.1f);
}

}  // namespace
}  // namespace game_test
