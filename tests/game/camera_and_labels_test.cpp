// The camera's smooth follow, the label that shows near the runner, and the copied rotation.
#include <glm/geometric.hpp>

#include "engine/render/text_mesh.h"
#include "game/camera_following.h"
#include "game/player_distance_checker.h"
#include "tests/game/game_fixture.h"

using game::PlayerDistanceChecker;

namespace game_test {
namespace {

class CameraAndLabelsTest : public GameTest {};

// The goal is the target's position plus the offset: (0,0,20) + (0,5,-10) = (0,5,10). The camera
// has no transform in the scene text, so it starts at the origin and its whole path is the vector
// to that goal.
TEST_F(CameraAndLabelsTest, TheCameraClosesInOnTheTargetAndTurnsToIt) {
  LoadLevel(R"([
    {"name":"Target","transform":{"position":[0,0,20]}},
    {"name":"Camera","components":[{"type":"CameraFollowing","settings":{"currentTarget":"/Target",
      "offset":[0,5,-10],"smoothSpeed":6,"smoothSpeedRotation":5}}]}])");
  engine::Transform& camera = Object("/Camera").GetTransform();
  Frames(1);
  // One frame of 1/60 s moves a tenth of the way (6 / 60).
  ExpectNear(camera.Position(), Vec3(0, 5, 10) * 0.1f, 1e-3f);
  // If each frame leaves nine tenths of the distance, 180 frames leave 0.9^180 of it, far below
  // the 1e-2 allowed.
  Seconds(3.0f);
  ExpectNear(camera.Position(), {0, 5, 10}, 1e-2f);
  // From the goal (0,5,10) to the target (0,0,20) the direction is (0,-5,10), which is the offset
  // negated.
  const Vec3 look = glm::normalize(Vec3(0, -5, 10));
  ExpectNear(camera.Forward(), look, 1e-2f);
  EXPECT_NEAR(camera.Up().x, 0.0f, 1e-3f);  // upright: world up as up
}

TEST_F(CameraAndLabelsTest, WithoutATargetTheCameraStays) {
  LoadLevel(R"([{"name":"Camera","transform":{"position":[1,2,3]},"components":[{"type":"CameraFollowing"}]}])");
  Frames(10);
  ExpectNear(Object("/Camera").GetTransform().Position(), {1, 2, 3});
}

// The distance starts at 100. The checker and the TextMesh sit on the same object, and a character
// size of 0 stands for hidden.
TEST_F(CameraAndLabelsTest, TheLabelShowsOnceTheRunnerIsCloserThanNinety) {
  LoadLevel(R"([
    {"name":"Runner","tag":"Player","transform":{"position":[0,0,0]}},
    {"name":"Sign","transform":{"position":[0,0,100]},"components":[
      {"type":"TextMesh","settings":{"characterSize":0}},{"type":"PlayerDistanceChecker"},
      {"type":"LookAtCameraObject","settings":{"objectToRotate":"/Runner"}}]}])");
  engine::Transform& runner = Object("/Runner").GetTransform();
  Frames(2);
  EXPECT_EQ(Get<engine::TextMesh>("/Sign").characterSize, 0.0f);
  runner.SetPosition({0, 0, 10});  // exactly 90: not yet
  Frames(1);
  EXPECT_FALSE(Get<PlayerDistanceChecker>("/Sign").IsTextVisible());
  // 100 - 10.5 = 89.5, the first distance here that is under 90.
  runner.SetPosition({0, 0, 10.5f});
  Frames(1);
  EXPECT_EQ(Get<engine::TextMesh>("/Sign").characterSize, 0.08f);
  // A size the checker would not write itself makes any later write show up, both a second reveal
  // and a hiding when the runner goes back to 100.
  Get<engine::TextMesh>("/Sign").characterSize = 0.5f;
  runner.SetPosition({0, 0, 0});
  Frames(3);
  EXPECT_EQ(Get<engine::TextMesh>("/Sign").characterSize, 0.5f);  // never changed again
  // The log is counted over the whole test, so a single line proves the reveal ran once and not on
  // every frame in range.
  int here = 0;
  for (const std::string& line : log->Texts(engine::LogLevel::Info)) here += line == "IM Here";
  EXPECT_EQ(here, 1);
  // The sign turns as the runner does.
  runner.SetEulerAngles({0, 30, 0});
  // The sign must copy the runner's rotation, not face the runner. Facing it from z = 100 would
  // give a forward of (0,0,-1), while a yaw of 30 degrees gives a z of about 0.87.
  Frames(1);
  ExpectNear(Object("/Sign").GetTransform().Forward(), runner.Forward(), 1e-4f);
}

}  // namespace
}  // namespace game_test
