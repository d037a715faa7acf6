/*
 * Checks WaitSystem's one-shot callbacks, delayed either by game time or by one frame. The fixture
 * puts the wait system and a counting target on separate objects of a fresh scene, so either can
 * go away without the other. Each test starts waits, steps the engine in fixed frames and reads
 * how often, and sometimes on which frame, the target was hit. Waits run as engine routines, so
 * the tests also use the routine count, the handles and the captured log to see how a wait ended.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "runtime/wait_system.h"
#include "tests/support/test_support.h"

using runtime::WaitCallback;
using runtime::WaitSystem;

using testing_support::EngineTest;

namespace {

constexpr float kDt = 0.0625f;  // exact in binary, so game time adds up without rounding

// The target of the callbacks: counts its calls and the frame of the last one.
class Target final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "WaitTestTarget";
  int calls = 0;
  uint64_t frame = 0;
  void Hit() {
    ++calls;
    frame = GetEngine().GetTime().frameCount;
  }
  // Counts before throwing, so the failed call still shows in calls.
  void Throw() {
    ++calls;
    throw std::runtime_error("broken callback");
  }
};

// Starts a one-frame wait from inside its frame hook, on the first frame.
class FrameStarter final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "WaitTestFrameStarter";
  engine::Handle<WaitSystem> waits;
  engine::Handle<Target> target;
  uint64_t startedAt = 0;
  void Update() override {
    // Zero stands for not started yet, so this relies on the frame count being above zero by the
    // first Update; otherwise a second wait would start.
    if (startedAt) return;
    startedAt = GetEngine().GetTime().frameCount;
    waits->WaitFrameRoutine(WaitCallback::Of(*target, &Target::Hit));
  }
};

class WaitSystemTest : public EngineTest {
 protected:
  WaitSystemTest() {
    engine->NewEmptyScene();
    waits = Scene().CreateObject("Services")->AddComponent<WaitSystem>();
    target = Scene().CreateObject("Target")->AddComponent<Target>();
  }
  // Both belong to objects of the current scene. A test that loads a new scene must fetch them
  // again, as EndedWaitsNeverCall does.
  WaitSystem* waits;
  Target* target;
};

TEST_F(WaitSystemTest, TimedWaitCallsOnceOnTheFirstFrameItsGameTimeHasPassed) {
  struct Case {
    float seconds;
    float timeScale;
    uint64_t frame;
  };
  // At 0.0625 s a frame, 0.5 s takes 8 frames, or 16 at half speed, where a frame adds 0.03125 s.
  // A zero wait still takes one frame, and 0.3 s is 4.8 frames, so it ends on the fifth.
  const Case cases[] = {{0.5f, 1, 8}, {0.5f, 0.5f, 16}, {0.0f, 1, 1}, {0.3f, 1, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s at scale " << c.timeScale);
    target->calls = 0;
    engine->GetTime().timeScale = c.timeScale;
    const uint64_t start = engine->GetTime().frameCount;
    waits->WaitRoutine(c.seconds, WaitCallback::Of(*target, &Target::Hit));
    EXPECT_EQ(target->calls, 0) << "ran inside the starting call";
    // Runs past the longest case, 16 frames, so a repeated call would be counted and no wait is
    // left over for the next case.
    Frames(24, kDt);
    EXPECT_EQ(target->calls, 1);
    EXPECT_EQ(target->frame - start, c.frame);
  }
}

TEST_F(WaitSystemTest, FrameWaitCallsOnTheNextFrameNeverTheSameOne) {
  auto* starter = Scene().CreateObject("Starter")->AddComponent<FrameStarter>();
  starter->waits = waits;
  starter->target = target;
  Frames(1, kDt);
  EXPECT_EQ(target->calls, 0);
  // The first of these frames makes the call; the other two would reveal a repeat.
  Frames(3, kDt);
  EXPECT_EQ(target->calls, 1);
  EXPECT_EQ(target->frame, starter->startedAt + 1);

  // Started between frames, it still waits for a frame to begin.
  waits->WaitFrameRoutine(WaitCallback::Of(*target, &Target::Hit));
  EXPECT_EQ(target->calls, 1);
  Frames(1, kDt);
  EXPECT_EQ(target->calls, 2);
}

TEST_F(WaitSystemTest, EndedWaitsNeverCall) {
  struct Case {
    const char* name;
    std::function<void(engine::Engine&, WaitSystem&, engine::RoutineHandle)> end;
  };
  const Case cases[] = {
      {"stopped through its handle", [](engine::Engine&, WaitSystem& w, engine::RoutineHandle h) { w.StopRoutine(h); }},
      {"object deactivated", [](engine::Engine&, WaitSystem& w, engine::RoutineHandle) { w.GetSceneObject().SetActive(false); }},
      {"object destroyed", [](engine::Engine& e, WaitSystem& w, engine::RoutineHandle) { e.Destroy(&w.GetSceneObject()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scene for each case, since the cases deactivate or destroy the object that holds the
    // wait system.
    engine->NewEmptyScene();
    waits = Scene().CreateObject("Services")->AddComponent<WaitSystem>();
    target = Scene().CreateObject("Target")->AddComponent<Target>();
    // Due on the fourth frame. It is ended after one, and the five that follow carry the clock
    // well past that point.
    const auto timed = waits->WaitRoutine(0.25f, WaitCallback::Of(*target, &Target::Hit));
    Frames(1, kDt);
    c.end(*engine, *waits, timed);
    Frames(5, kDt);
    EXPECT_EQ(target->calls, 0);
    // The routine itself must be gone, not merely kept from calling.
    EXPECT_EQ(engine->GetRoutines().ActiveCount(), 0u);
  }
}

TEST_F(WaitSystemTest, CallbacksWithoutALiveTargetAreSkippedSilently) {
  int freeCalls = 0;
  // A free callback has no target at all, which counts the same as a dead one: its valid function
  // is not run.
  waits->WaitFrameRoutine(WaitCallback::Free([&] { ++freeCalls; }));
  int orphanCalls = 0;
  auto* doomed = Scene().CreateObject("Doomed")->AddComponent<Target>();
  waits->WaitRoutine(0.25f, WaitCallback::Bound(*doomed, [&] { ++orphanCalls; }));
  // The target dies after the wait has begun, so whether it is alive has to be judged when the
  // wait ends, not when it starts.
  engine->Destroy(&doomed->GetSceneObject());
  Frames(6, kDt);
  EXPECT_EQ(freeCalls, 0);
  EXPECT_EQ(orphanCalls, 0);
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(log->Count(engine::LogLevel::Warning), 0u);
}

TEST_F(WaitSystemTest, AFailingCallbackIsLoggedOnceAndTheOthersStillRun) {
  auto* other = Scene().CreateObject("Other")->AddComponent<Target>();
  waits->WaitRoutine(0.25f, WaitCallback::Of(*target, &Target::Throw));
  // Ends on the same frame as the throwing wait, the fourth, so the exception must not cut that
  // frame's remaining routines short. The third wait, due on the eighth, shows that later frames
  // work too.
  waits->WaitRoutine(0.25f, WaitCallback::Of(*other, &Target::Hit));
  const auto later = waits->WaitRoutine(0.5f, WaitCallback::Of(*other, &Target::Hit));
  Frames(10, kDt);
  EXPECT_EQ(target->calls, 1);
  EXPECT_EQ(other->calls, 2);
  const auto errors = log->Texts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("broken callback"), std::string::npos);
  EXPECT_FALSE(engine->GetRoutines().IsRunning(later));
}

TEST_F(WaitSystemTest, AnAbsentFunctionIsReportedByTheEngineWhenTheWaitEnds) {
  // Bound to an object or to none: a callback without a function is an error either way.
  const WaitCallback absent[] = {WaitCallback(engine::Handle<engine::Object>(target), nullptr), WaitCallback{}};
  for (size_t i = 0; i < std::size(absent); ++i) {
    SCOPED_TRACE(i);
    waits->WaitFrameRoutine(absent[i]);
    // Errors add up over the loop: starting the wait adds none, and the frame that ends it adds
    // exactly one. For the second callback the count goes from 1 to 2.
    EXPECT_EQ(log->Count(engine::LogLevel::Error), i);
    Frames(1, kDt);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), i + 1);
    EXPECT_EQ(engine->GetRoutines().ActiveCount(), 0u);
  }
}

}  // namespace
