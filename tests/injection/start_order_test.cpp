// The ordered start of injected components and the container's lookup.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/value_codec.h"
#include "framework/injection/injected_mono.h"
#include "framework/injection/marks.h"
#include "framework/injection/mono_di.h"
#include "framework/injection/register_types.h"
#include "framework/injection/signal_bus.h"
#include "tests/support/test_support.h"

using framework::InjectedMono;
using framework::MonoDI;
using framework::RegisterInjectionTypes;
using framework::SignalBus;

using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

// Set by the fixture before any component is created, since AddComponent passes them no recorder.
Recorder* g_rec = nullptr;

// Records every start call and frame hook under its label, so a test can compare the whole
// sequence as a list of strings.
class Staged : public InjectedMono {
 public:
  static constexpr std::string_view TypeName = "Staged";
  static void Describe(engine::ClassBuilder<Staged>& c) {
    c.Base<InjectedMono>();
    c.Setting("label", &Staged::label);
  }
  std::string label = "?";
  // Holds the name of the call as text. The entry is recorded before the throw, so a failing call
  // still shows up in the sequence.
  std::string throwIn;  // the start call that throws, if any
  void OnSyncStart() override {
    g_rec->Add(label + ".OnSyncStart");
    if (throwIn == "OnSyncStart") throw std::runtime_error("broken start");
  }
  void OnSyncAfterStart() override {
    g_rec->Add(label + ".OnSyncAfterStart");
    if (throwIn == "OnSyncAfterStart") throw std::runtime_error("broken after-start");
  }
  // The part before the co_await runs as soon as the routine is started; the ".end" entry follows
  // when it is resumed on the next frame.
  engine::Routine OnSyncLastCallRoutine() override {
    g_rec->Add(label + ".routine");
    co_await engine::NextFrame();
    g_rec->Add(label + ".routine.end");
  }
  // Start and Update are the engine's own hooks. They run without a container, unlike the OnSync
  // calls.
  void Start() override { g_rec->Add(label + ".Start"); }
  void Update() override { g_rec->Add(label + ".Update"); }
  bool HasBus() const { return _signalBus != nullptr; }
  const SignalBus* Bus() const { return _signalBus.get(); }
};

// Creates a component from inside its own OnSyncStart.
class Spawning : public InjectedMono {
 public:
  static constexpr std::string_view TypeName = "Spawning";
  static void Describe(engine::ClassBuilder<Spawning>& c) { c.Base<InjectedMono>(); }
  // The two entries bracket the creation, so whatever "late" records between them ran inside this
  // call.
  void OnSyncStart() override {
    g_rec->Add("spawner.OnSyncStart");
    engine::SceneObject* o = GetScene().CreateObject("Late");
    o->SetActive(false);
    o->AddComponent<Staged>()->label = "late";
    o->SetActive(true);
    g_rec->Add("spawner.OnSyncStart.end");
  }
  void OnSyncAfterStart() override { g_rec->Add("spawner.OnSyncAfterStart"); }
};

// Overrides nothing, so it gets the base class's own last-call routine.
class Plain : public InjectedMono {
 public:
  static constexpr std::string_view TypeName = "StartOrderPlain";
  static void Describe(engine::ClassBuilder<Plain>& c) { c.Base<InjectedMono>(); }
};

class StartOrderTest : public EngineTest {
 protected:
  StartOrderTest() {
    g_rec = &rec;
    RegisterInjectionTypes();
    engine::Registry::Of<Staged>();
  }
  // The engine goes first, while rec still exists for components that are destroyed with it.
  ~StartOrderTest() override {
    engine.reset();
    g_rec = nullptr;
  }
  // A scene with a services object holding the container.
  engine::SceneObject* NewScene() {
    engine->NewEmptyScene();
    engine::SceneObject* services = Scene().CreateObject("Services");
    services->AddComponent<MonoDI>();
    return services;
  }
  Staged* Add(const std::string& label, engine::SceneObject* parent = nullptr) {
    // The label is set before the creation hook runs, as scene loading does with settings.
    engine::SceneObject* o = Scene().CreateObject(label, parent);
    o->SetActive(false);
    auto* s = o->AddComponent<Staged>();
    s->label = label;
    // Activation runs the creation hook. Before the container's first frame this queues the
    // component; afterwards its start calls run before this line returns.
    o->SetActive(true);
    return s;
  }
  Recorder rec;
};

TEST_F(StartOrderTest, QueuedComponentsGetEveryOnSyncStartBeforeAnyAfterStart) {
  NewScene();
  Add("A");
  Add("B");
  Add("C");
  EXPECT_TRUE(rec.Take().empty()) << "nothing starts before the container's first frame";
  Frames(1);
  const auto calls = rec.Take();
  // Three components with three calls each make nine. The rest is cut off because Start and Update
  // are recorded in the same frame.
  const std::vector<std::string> syncCalls(calls.begin(), calls.begin() + 9);
  // OnSyncStart runs for the whole queue first. In the second pass each component's routine starts
  // right after its own OnSyncAfterStart, before the next component's turn.
  EXPECT_EQ(syncCalls, (std::vector<std::string>{"A.OnSyncStart", "B.OnSyncStart", "C.OnSyncStart",
                                                 "A.OnSyncAfterStart", "A.routine", "B.OnSyncAfterStart",
                                                 "B.routine", "C.OnSyncAfterStart", "C.routine"}));
  Frames(1);
  const auto next = rec.Take();
  // Searched for by name, since this frame also records Update calls.
  for (const char* end : {"A.routine.end", "B.routine.end", "C.routine.end"})
    EXPECT_NE(std::find(next.begin(), next.end(), end), next.end()) << end;
}

TEST_F(StartOrderTest, AThrowingStartCallStopsOnlyItsOwnComponentAndNamesItsClass) {
  NewScene();
  Add("A");
  Add("B")->throwIn = "OnSyncStart";
  Add("C")->throwIn = "OnSyncAfterStart";
  Add("D");
  Frames(1);
  const auto calls = rec.Take();
  // A throw ends only the call it happens in: B still gets its OnSyncAfterStart and C still gets
  // its routine.
  for (const char* call : {"A.OnSyncStart", "B.OnSyncStart", "C.OnSyncStart", "D.OnSyncStart", "A.OnSyncAfterStart",
                           "B.OnSyncAfterStart", "C.OnSyncAfterStart", "D.OnSyncAfterStart", "C.routine", "D.routine"}) {
    EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
  }
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "OnSyncStart of Staged on 'B' failed: broken start"));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "OnSyncAfterStart of Staged on 'C' failed: broken after-start"));

  // Started at once, after the first frame: the same guard.
  engine::SceneObject* o = Scene().CreateObject("M");
  o->SetActive(false);
  auto* m = o->AddComponent<Staged>();
  m->label = "M";
  m->throwIn = "OnSyncStart";
  o->SetActive(true);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"M.OnSyncStart", "M.OnSyncAfterStart", "M.routine"}));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "OnSyncStart of Staged on 'M' failed"));
}

TEST_F(StartOrderTest, ComponentCreatedAfterTheFirstFrameStartsInsideItsCreation) {
  NewScene();
  // The container goes through its first frame with nothing queued, so it no longer queues what is
  // created from here on.
  Frames(1);
  rec.Take();
  Staged* late = Add("L");
  // No frame has run since the creation, so all three calls came from inside Add. The routine's
  // end is missing because it needs a next frame.
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"L.OnSyncStart", "L.OnSyncAfterStart", "L.routine"}));
  EXPECT_TRUE(late->HasBus());
}

TEST_F(StartOrderTest, ObjectDeactivatedBeforeTheFirstFrameGetsBothCallsButNoRoutine) {
  NewScene();
  Staged* a = Add("A");
  // The creation hook has already queued the component, so it stays in the queue although its
  // object is now inactive.
  a->GetSceneObject().SetActive(false);
  // Two frames, so a routine that was started by mistake would have time to record its end as
  // well.
  Frames(2);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"A.OnSyncStart", "A.OnSyncAfterStart"}));
}

TEST_F(StartOrderTest, DefaultLastCallRoutineEndsOnTheNextFrame) {
  NewScene();
  engine::SceneObject* o = Scene().CreateObject("P");
  o->AddComponent<Plain>();
  Frames(1);
  // The default routine is still waiting after the frame that started it, and is gone one frame
  // later.
  EXPECT_EQ(engine->GetRoutines().ActiveCount(), 1u);
  Frames(1);
  EXPECT_EQ(engine->GetRoutines().ActiveCount(), 0u);
}

TEST_F(StartOrderTest, ComponentMadeByAStartCallIsStartedAtOnce) {
  NewScene();
  Scene().CreateObject("S")->AddComponent<Spawning>();
  Add("B");
  Frames(1);
  auto calls = rec.Take();
  // Must come before the resize, which would otherwise pad a short list with empty strings.
  ASSERT_GE(calls.size(), 9u);
  calls.resize(9);
  // "late" gets all its calls inside the spawner's OnSyncStart, even before B's OnSyncStart,
  // although B was queued earlier. The spawner's routine is the default one and records nothing.
  EXPECT_EQ(calls, (std::vector<std::string>{"spawner.OnSyncStart", "late.OnSyncStart", "late.OnSyncAfterStart",
                                             "late.routine", "spawner.OnSyncStart.end", "B.OnSyncStart",
                                             "spawner.OnSyncAfterStart", "B.OnSyncAfterStart", "B.routine"}));
}

TEST_F(StartOrderTest, NoContainerLogsAndSkipsInjectionButOwnHooksRun) {
  engine->NewEmptyScene();
  Staged* a = Add("A");
  // The error is logged at creation, when the component looks for the container; no frame has run
  // yet.
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "NullReferenceException"));
  Frames(1);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"A.Start", "A.Update"}));
  EXPECT_FALSE(a->HasBus());
  engine->Destroy(&a->GetSceneObject());
  Frames(1);  // the destroy hook finds no container either and does nothing
  // Still the one error from creation: neither the frames nor the destruction added another.
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 1u);
}

TEST_F(StartOrderTest, SceneChangeFindsTheNewContainer) {
  NewScene();
  Add("A");
  // A handle rather than a pointer, because it can be tested after the old scene and its container
  // are gone.
  const engine::Handle<MonoDI> oldContainer(MonoDI::Instance());
  ASSERT_TRUE(oldContainer);
  // Starts the old container, so the last check shows that the new one does not take over its
  // started state.
  Frames(1);
  NewScene();
  Staged* second = Add("B");
  MonoDI* now = MonoDI::Instance();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(&now->GetScene(), &Scene());
  // The component made in the new scene must hold the new container's bus, not the old one's.
  EXPECT_EQ(second->Bus(), &now->Signal());
  EXPECT_FALSE(oldContainer);
  EXPECT_FALSE(now->WasStart()) << "the new container queues until its own first frame";
}

}  // namespace
