// The animator's parameters and state graph.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/scene_object.h"
#include "tests/support/test_support.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Loads one object with a small graph. IsRunning switches between Idle and Run, Run goes to Spin
// only when IsCollected is set and Speed is above 0.5, Spin returns to Run after its full length,
// and IsEnded leads to Dance from any state.
class AnimatorTest : public EngineTest {
 protected:
  void SetUp() override {
    WriteAsset("a.json", R"({"format":1,"name":"A","objects":[{"name":"Girl","components":[{"type":"Animator","settings":{
      "parameters":[{"name":"IsRunning","type":"bool"},{"name":"IsEnded","type":"trigger"},
                    {"name":"IsCollected","type":"trigger"},{"name":"Speed","type":"float","default":1}],
      "states":["Idle","Run",{"name":"Spin","length":0.5},"Dance"],
      "defaultState":"Idle",
      "transitions":[
        {"from":"Idle","to":"Run","conditions":[{"parameter":"IsRunning","mode":"if"}]},
        {"from":"Run","to":"Idle","conditions":[{"parameter":"IsRunning","mode":"ifNot"}]},
        {"from":"Run","to":"Spin","conditions":[{"parameter":"IsCollected","mode":"if"},
                                                {"parameter":"Speed","mode":"greater","threshold":0.5}]},
        {"from":"Spin","to":"Run","hasExitTime":true,"exitTime":1},
        {"from":"any","to":"Dance","conditions":[{"parameter":"IsEnded","mode":"if"}]}]}}]}]})");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use a
    // null anim.
    ASSERT_TRUE(engine->LoadSceneNow(assets / "a.json"));
    anim = Scene().Find("/Girl")->GetComponent<Animator>();
  }
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, BoolsDriveTransitionsEveryFrame) {
  EXPECT_EQ(anim->CurrentState(), "Idle");
  anim->SetBool("IsRunning", true);
  Frames(1);
  EXPECT_EQ(anim->CurrentState(), "Run");
  // With IsRunning still true and no trigger set, no way out of Run is open, so more frames change
  // nothing.
  Frames(3);
  EXPECT_EQ(anim->CurrentState(), "Run");
  anim->SetBool("IsRunning", false);
  Frames(1);
  EXPECT_EQ(anim->CurrentState(), "Idle");
}

TEST_F(AnimatorTest, TransitionConsumesItsTriggerAndAnUnusedTriggerWaits) {
  anim->SetBool("IsRunning", true);
  Frames(1);
  // Set while no transition can use it (Speed too low): it stays set.
  anim->SetFloat("Speed", 0.2f);
  anim->SetTrigger("IsCollected");
  // Both conditions of Run to Spin must hold: the trigger is set, but 0.2 is not greater than 0.5.
  Frames(3);
  EXPECT_EQ(anim->CurrentState(), "Run");
  EXPECT_TRUE(anim->GetBool("IsCollected"));
  anim->SetFloat("Speed", 1);
  Frames(1);
  EXPECT_EQ(anim->CurrentState(), "Spin");
  EXPECT_FALSE(anim->GetBool("IsCollected"));  // consumed
  // The exit time of Spin (0.5 s) brings it back; the consumed trigger does not fire again.
  Frames(40);
  EXPECT_EQ(anim->CurrentState(), "Run");
  // Idle to Run, Run to Spin, Spin to Run: a trigger that fired twice would have added more.
  EXPECT_EQ(anim->TransitionCount(), 3);
}

TEST_F(AnimatorTest, AnyStateTriggerSetEveryFrameEntersOnce) {
  for (int i = 0; i < 10; ++i) {
    anim->SetTrigger("IsEnded");
    Frames(1);
  }
  EXPECT_EQ(anim->CurrentState(), "Dance");
  // The first frame enters Dance and uses up the trigger; the nine later sets must not enter Dance
  // again.
  EXPECT_EQ(anim->TransitionCount(), 1);
  EXPECT_TRUE(anim->GetBool("IsEnded"));  // left set: nothing consumes it in Dance
}

TEST_F(AnimatorTest, DisabledAnimatorStandsStillAndKeepsItsParameters) {
  anim->SetEnabled(false);
  anim->SetBool("IsRunning", true);
  Frames(3);
  EXPECT_EQ(anim->CurrentState(), "Idle");
  anim->SetEnabled(true);
  // One frame is enough, because the bool set while disabled was kept and opens Idle to Run at
  // once.
  Frames(1);
  EXPECT_EQ(anim->CurrentState(), "Run");
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersAreWarnedAndIgnored) {
  anim->SetBool("Missing", true);
  anim->SetTrigger("IsRunning");  // a bool, not a trigger
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "Parameter 'Missing' does not exist."));
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "Parameter 'IsRunning' does not exist."));
  // The mistyped SetTrigger must not have written through to the bool of the same name.
  EXPECT_FALSE(anim->GetBool("IsRunning"));
  EXPECT_EQ(anim->GetFloat("Speed"), 1.0f);
}

}  // namespace
