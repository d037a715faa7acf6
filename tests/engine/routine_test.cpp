#include <gtest/gtest.h>

#include <array>

#include "engine/scene_object.h"
#include "tests/support/test_support.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class Host : public Component {
 public:
  static constexpr std::string_view TypeName = "RoutineHost";
};

// Records the frame on which each step ran.
struct Steps {
  std::vector<uint64_t> frames;
};

Routine WaitFrames(Engine& e, Steps& s, int n) {
  s.frames.push_back(e.GetTime().frameCount);
  for (int i = 0; i < n; ++i) {
    co_await NextFrame();
    s.frames.push_back(e.GetTime().frameCount);
  }
}

Routine WaitSeconds(Engine& e, Steps& s, float seconds) {
  s.frames.push_back(e.GetTime().frameCount);
  co_await WaitForSeconds(seconds);
  s.frames.push_back(e.GetTime().frameCount);
}

class CountingSteps : public IStepRoutine {
 public:
  explicit CountingSteps(int& n) : _n(n) {}
  bool MoveNext() override { return ++_n < 3; }
  YieldInstruction Current() const override { return NextFrame(); }

 private:
  int& _n;
};

class RoutineTest : public EngineTest {
 protected:
  RoutineTest() {
    engine->NewEmptyScene();
    host = Scene().CreateObject("Host")->AddComponent<Host>();
    Frames(1);  // frame 1 done
  }
  Host* host;
};

TEST_F(RoutineTest, FirstStepAtOnceAndNeverTwiceInOneFrame) {
  Steps s;
  host->StartRoutine(WaitFrames(*engine, s, 2));
  EXPECT_EQ(s.frames, std::vector<uint64_t>{1}) << "the first step runs inside StartRoutine";
  Frames(1);
  EXPECT_EQ(s.frames, (std::vector<uint64_t>{1, 2}));
  Frames(3);
  EXPECT_EQ(s.frames, (std::vector<uint64_t>{1, 2, 3}));
  EXPECT_EQ(engine->GetRoutines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, TimedWaitResumesAtTheFirstFramePastItsTime) {
  struct Case {
    float seconds;
    float timeScale;
    uint64_t resumeFrame;  // started during frame 1 (game time 1/60)
  };
  // 0.1 s from 1/60: due at 7/60 -> frame 7. At half speed, each frame adds 1/120.
  for (const Case c : {Case{0.1f, 1.0f, 7}, Case{0.0f, 1.0f, 2}, Case{0.1f, 0.5f, 13}}) {
    engine->GetTime().timeScale = c.timeScale;
    Steps s;
    const uint64_t start = engine->GetTime().frameCount;
    host->StartRoutine(WaitSeconds(*engine, s, c.seconds));
    Frames(20);
    ASSERT_EQ(s.frames.size(), 2u);
    EXPECT_EQ(s.frames[1] - start, c.resumeFrame - 1) << "seconds " << c.seconds << " scale " << c.timeScale;
  }
}

TEST_F(RoutineTest, StopByHandleAndStepObjects) {
  Steps s;
  auto h = host->StartRoutine(WaitFrames(*engine, s, 10));
  Frames(2);
  host->StopRoutine(h);
  Frames(3);
  EXPECT_EQ(s.frames.size(), 3u);
  EXPECT_FALSE(engine->GetRoutines().IsRunning(h));

  int n = 0;
  host->StartRoutine(std::make_unique<CountingSteps>(n));
  EXPECT_EQ(n, 1);
  Frames(5);
  EXPECT_EQ(n, 3);
  CountingSteps again(n);
  EXPECT_THROW(again.Reset(), NotSupportedError);
}

TEST_F(RoutineTest, ThrowingRoutineIsLoggedAndEnds) {
  auto bad = []() -> Routine {
    co_await NextFrame();
    throw std::runtime_error("boom");
  };
  host->StartRoutine(bad());
  Frames(2);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "boom"));
  EXPECT_EQ(engine->GetRoutines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, RoutineOnInactiveObjectIsRefused) {
  host->GetSceneObject().SetActive(false);
  Steps s;
  host->StartRoutine(WaitFrames(*engine, s, 1));
  EXPECT_TRUE(s.frames.empty());
  EXPECT_TRUE(log->Contains(LogLevel::Error, "inactive"));
}

TEST_F(RoutineTest, DestroyedOwnerEndsItsRoutines) {
  Steps s;
  host->StartRoutine(WaitFrames(*engine, s, 10));
  engine->Destroy(&host->GetSceneObject());
  Frames(3);
  EXPECT_EQ(s.frames.size(), 2u) << "one more step in the frame of the destroy call, then none";
  EXPECT_EQ(engine->GetRoutines().ActiveCount(), 0u);
}

// Routines are kept per owner: ending one component's routines (by call, deactivation or from
// inside one of its own steps) leaves every other routine running, and a handle of an ended
// routine never stops the routine that later takes its place.
TEST_F(RoutineTest, EndingOneOwnersRoutinesLeavesTheRest) {
  Host* other = Scene().CreateObject("Other")->AddComponent<Host>();
  Host* third = Scene().CreateObject("Third")->AddComponent<Host>();
  Steps a1, a2, b, c;
  host->StartRoutine(WaitFrames(*engine, a1, 10));
  const RoutineHandle old = host->StartRoutine(WaitFrames(*engine, a2, 1));
  other->StartRoutine(WaitFrames(*engine, b, 10));
  // Stops its owner's routines, itself included, from inside its second step.
  auto stopper = [](Host& h) -> Routine {
    co_await NextFrame();
    h.StopAllRoutines();
    co_await NextFrame();
    ADD_FAILURE() << "a stopped routine stepped again";
  };
  third->StartRoutine(stopper(*third));
  third->StartRoutine(WaitFrames(*engine, c, 10));
  Frames(3);  // a2 ended; its slot is free for the next start
  EXPECT_FALSE(engine->GetRoutines().IsRunning(old));
  Steps later;
  const RoutineHandle fresh = host->StartRoutine(WaitFrames(*engine, later, 10));
  host->StopRoutine(old);
  EXPECT_TRUE(engine->GetRoutines().IsRunning(fresh)) << "a stale handle stopped another routine";
  EXPECT_EQ(c.frames.size(), 1u) << "the third owner's other routine ends before its next step";

  host->StopAllRoutines();
  const size_t bSteps = b.frames.size();
  Frames(2);
  EXPECT_EQ(a1.frames.size(), 4u);
  EXPECT_EQ(later.frames.size(), 1u);
  EXPECT_EQ(b.frames.size(), bSteps + 2) << "another owner's routine goes on";
  EXPECT_EQ(engine->GetRoutines().ActiveCount(), 1u);

  other->GetSceneObject().SetActive(false);
  Frames(1);
  EXPECT_EQ(b.frames.size(), bSteps + 2);
  EXPECT_EQ(engine->GetRoutines().ActiveCount(), 0u);
}

// Frames of ended routines are used again by later ones, never while their routine lives: every
// routine keeps its locals whole across its waits while others of other lengths come and go.
TEST_F(RoutineTest, ARoutinesLocalsOutliveTheComingAndGoingOfOthers) {
  int broken = 0, ended = 0;
  auto keeper = [](int id, int waits, int& broken, int& ended) -> Routine {
    std::array<int, 16> mine;
    mine.fill(id);
    for (int k = 0; k < waits; ++k) {
      co_await NextFrame();
      for (int v : mine) broken += v != id;
    }
    ++ended;
  };
  int started = 0;
  for (int frame = 0; frame < 24; ++frame) {
    for (int j = 0; j < 4; ++j, ++started) host->StartRoutine(keeper(started, (started * 7) % 9, broken, ended));
    Frames(1);
  }
  Frames(10);
  EXPECT_EQ(broken, 0);
  EXPECT_EQ(ended, started);
  EXPECT_EQ(engine->GetRoutines().ActiveCount(), 0u);
}

}  // namespace
