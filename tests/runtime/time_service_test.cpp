// The per-frame fan-out: order, duplicates, and what a walk sees when the list changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene_object.h"
#include "runtime/register_types.h"
#include "runtime/time_service.h"
#include "runtime/time_service_mono.h"
#include "tests/support/test_support.h"

using runtime::IUpdater;
using runtime::RegisterRuntimeTypes;
using runtime::TimeService;
using runtime::TimeServiceMono;

using testing_support::Recorder;

namespace {

// Records its name on each tick and keeps the last delta. The optional action lets a test change
// the service's list in the middle of a walk.
class Probe final : public IUpdater {
 public:
  Probe(std::string name, Recorder& rec) : _name(std::move(name)), _rec(rec) {}
  std::function<void()> onUpdate;
  float lastDelta = -1;
  void OnUpdate(float deltaTime) override {
    lastDelta = deltaTime;
    _rec.Add(_name);
    if (onUpdate) onUpdate();
  }

 private:
  std::string _name;
  Recorder& _rec;
};

class TimeServiceTest : public ::testing::Test {
 protected:
  // Stands before the probes because they keep a reference to it, and members are destroyed in
  // reverse order.
  Recorder rec;
  Probe a{"a", rec}, b{"b", rec}, c{"c", rec}, d{"d", rec};
  TimeService service;
};

TEST_F(TimeServiceTest, TicksInRegistrationOrderOncePerRegistration) {
  service.Register(&a);
  service.Register(&b);
  service.Register(&a);
  service.UpdateFromMono(0.5f);
  // A second registration is a second entry in the list, not a no-op, so a is ticked again at its
  // later place.
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_EQ(b.lastDelta, 0.5f);
  service.UnRegister(&a);  // the first occurrence only
  service.UnRegister(&d);  // absent: nothing
  service.UpdateFromMono(0.5f);
  // Removing the first a from a, b, a leaves b, a, so the order of the rest is kept.
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"b", "a"}));
}

TEST_F(TimeServiceTest, WalkSeesAdditionsAndSkipsAfterRemovalAtOrBeforeTheIndex) {
  struct Case {
    std::string name;
    std::function<void(TimeService&, Probe& a, Probe& b, Probe& c, Probe& d)> inB;
    std::vector<std::string> expected;
  };
  // The walk goes by index. When b at index 1 removes itself or a, the list shrinks to two, c
  // moves to index 1 and the walk goes on at index 2, past the end. When b removes c, the result
  // looks the same, but only because c is gone. An added d lands at index 3 and is still reached.
  const std::vector<Case> cases = {
      {"an addition is ticked in the same walk", [](TimeService& s, Probe&, Probe&, Probe&, Probe& d) { s.Register(&d); },
       {"a", "b", "c", "d"}},
      {"removing itself skips the next", [](TimeService& s, Probe&, Probe& b, Probe&, Probe&) { s.UnRegister(&b); },
       {"a", "b"}},
      {"removing an earlier one skips the next", [](TimeService& s, Probe& a, Probe&, Probe&, Probe&) { s.UnRegister(&a); },
       {"a", "b"}},
      {"removing a later one just drops it", [](TimeService& s, Probe&, Probe&, Probe& c, Probe&) { s.UnRegister(&c); },
       {"a", "b"}},
  };
  for (const Case& k : cases) {
    Recorder seen;
    Probe pa{"a", seen}, pb{"b", seen}, pc{"c", seen}, pd{"d", seen};
    TimeService s;
    s.Register(&pa);
    s.Register(&pb);
    s.Register(&pc);
    // Makes the change happen once, even if b were ticked again.
    bool done = false;
    pb.onUpdate = [&] {
      if (done) return;
      done = true;
      k.inB(s, pa, pb, pc, pd);
    };
    s.UpdateFromMono(0.1f);
    EXPECT_EQ(seen.calls, k.expected) << k.name;
  }
}

class TimeServiceMonoTest : public testing_support::EngineTest {};

TEST_F(TimeServiceMonoTest, ForwardsTheScaledFrameTimeEveryFrame) {
  RegisterRuntimeTypes();
  engine->NewEmptyScene();
  auto* mono = Scene().CreateObject("Time")->AddComponent<TimeServiceMono>();
  Recorder ticks;
  Probe probe{"p", ticks};
  mono->Register(&probe);
  engine->GetTime().timeScale = 0.5f;
  // Two frames of 0.02 s at half speed give a delta of 0.01 each, so the component passes on
  // scaled time and not the raw frame time.
  Frames(2, 0.02f);
  EXPECT_EQ(ticks.calls.size(), 2u);
  EXPECT_FLOAT_EQ(probe.lastDelta, 0.01f);
  mono->UnRegister(&probe);
  Frames(1);
  // The count stays at two although another frame has run, so removal through the component
  // reaches the service behind it.
  EXPECT_EQ(ticks.calls.size(), 2u);
}

}  // namespace
