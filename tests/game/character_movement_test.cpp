// Steering: the corridor, the lean bands, the hard-push timer, the doors and the states.
#include "game/character_movement.h"

#include "game/door_opener.h"
#include "tests/game/runner_fixture.h"

using game::CharacterMovement;
using game::DoorOpener;
using game::UIManager;

namespace game_test {
namespace {

using State = UIManager::GameState;

class CharacterMovementTest : public RunnerTest {
 protected:
  void Load(const std::string& movement = "") {
    game::ResetGameplayHooks();  // each case starts as a fresh run
    LoadLevel("[" + JoystickCanvas() + "," + Runner(movement) + "]");
    Frames(1);
  }
};

TEST_F(CharacterMovementTest, StaysInTheCorridorHoweverLongTheStickIsHeld) {
  struct Case {
    std::string settings;
    float half;
  };
  for (const Case& c : {Case{"", 2.75f}, Case{R"(,"sideWalkOffset":1.5)", 1.5f}, Case{R"(,"sideWalkOffset":-1)", 1.0f}}) {
    Load(c.settings);
    UIManager::currentState = State::Game;
    Stick(1.0f);
    Seconds(3.0f);
    EXPECT_NEAR(Character().LocalPosition().x, c.half, 1e-4f) << c.settings;
    Stick(-1.0f);
    Seconds(3.0f);
    EXPECT_NEAR(Character().LocalPosition().x, -c.half, 1e-4f) << c.settings;
    EXPECT_EQ(Character().LocalPosition().y, 0.0f);
    ReleaseStick();
    Frames(1);
  }
}

TEST_F(CharacterMovementTest, SteersAtTheSettingSpeedOnlyInGame) {
  Load();
  Stick(0.1f);
  Seconds(1.0f);
  EXPECT_EQ(Character().LocalPosition().x, 0.0f);  // None: nothing moves
  EXPECT_FALSE(Animator().GetBool("IsRunning"));
  UIManager::currentState = State::Game;
  Frames(60);
  // 0.1 of full deflection at 10 units a second, for one second.
  EXPECT_NEAR(Character().LocalPosition().x, 1.0f, 0.02f);
  EXPECT_TRUE(Animator().GetBool("IsRunning"));
}

TEST_F(CharacterMovementTest, LeansPerBandAndNotUnderAHardPush) {
  struct Case {
    float h;
    float yaw;
  };
  for (const Case& c : {Case{0.5f, 45}, Case{-0.5f, -45}, Case{0.85f, 45}, Case{0.95f, 0}, Case{-0.95f, 0}, Case{0.0f, 0}}) {
    Load();
    UIManager::currentState = State::Game;
    Stick(c.h);
    // The lean restarts every frame from where the model stands, so it closes in on its angle.
    Seconds(0.5f);
    EXPECT_NEAR(ModelYaw(), c.yaw, 3.0f) << c.h;
    // Held in the band, the lean never lets go.
    Seconds(1.5f);
    EXPECT_NEAR(ModelYaw(), c.yaw, 0.01f) << c.h;
    ReleaseStick();
    Frames(1);
  }
}

TEST_F(CharacterMovementTest, ReleasingTheTouchTurnsTheModelBackOverASecondAfterATenth) {
  Load();
  UIManager::currentState = State::Game;
  Stick(0.5f);
  Seconds(1.5f);
  ASSERT_NEAR(ModelYaw(), 45.0f, 0.01f);
  ReleaseStick();
  Frames(1);
  FramesFor(0.09f);
  EXPECT_NEAR(ModelYaw(), 45.0f, 0.01f);  // the 0.1 s delay
  Seconds(0.5f);
  EXPECT_GT(ModelYaw(), 1.0f);
  EXPECT_LT(ModelYaw(), 44.0f);
  Seconds(0.6f);
  EXPECT_NEAR(ModelYaw(), 0.0f, 0.01f);
}

TEST_F(CharacterMovementTest, LeavingTheBandReturnsOnceTheLastLeanHasFinished) {
  Load();
  UIManager::currentState = State::Game;
  Stick(0.5f);
  Seconds(1.0f);
  Stick(0.0f);  // still held, at the centre: no new rotation, the last lean runs out
  Seconds(0.35f + 0.1f + 1.0f + 0.1f);
  EXPECT_NEAR(ModelYaw(), 0.0f, 0.01f);
}

TEST_F(CharacterMovementTest, HardPushTimeAccumulatesOverSeparatePushes) {
  Load();
  UIManager::currentState = State::Game;
  Model().SetLocalEulerAngles({0, 30, 0});
  Stick(0.95f);
  FramesFor(0.95f);
  EXPECT_NEAR(ModelYaw(), 30.0f, 0.01f);  // no lean, and no straightening before 1 s
  EXPECT_TRUE(Get<CharacterMovement>("/Follower/Character").IsStartedToRotate());
  FramesFor(2.5f - 0.95f);
  // Sent straight at about 1 s and 2 s; the half second left stays.
  EXPECT_NEAR(Get<CharacterMovement>("/Follower/Character").HardPushTime(), 0.5f, 0.04f);
  EXPECT_LT(std::abs(ModelYaw()), 30.0f);
  Stick(0.5f);
  Frames(1);
  EXPECT_FALSE(Get<CharacterMovement>("/Follower/Character").IsStartedToRotate());
  EXPECT_NEAR(Get<CharacterMovement>("/Follower/Character").HardPushTime(), 0.5f, 0.04f);
  Stick(-0.95f);
  FramesFor(0.55f);
  // Past one second in all: cleared again.
  EXPECT_LT(Get<CharacterMovement>("/Follower/Character").HardPushTime(), 0.1f);
}

TEST_F(CharacterMovementTest, AtTheDoorsNoSteeringNoLeanButStillRunning) {
  Load();
  UIManager::currentState = State::Game;
  Frames(1);
  DoorOpener::isNearDoors = true;
  Stick(0.5f);
  Seconds(1.0f);
  EXPECT_EQ(Character().LocalPosition().x, 0.0f);
  EXPECT_NEAR(ModelYaw(), 0.0f, 1e-4f);
  EXPECT_TRUE(Animator().GetBool("IsRunning"));
  DoorOpener::isNearDoors = false;
}

TEST_F(CharacterMovementTest, LevelCompleteTriggersTheEndEveryFrame) {
  Load();
  UIManager::currentState = State::LevelComplete;
  Frames(1);
  Animator().ResetTrigger("IsEnded");
  Frames(1);
  EXPECT_TRUE(Animator().GetBool("IsEnded"));
}

}  // namespace
}  // namespace game_test
