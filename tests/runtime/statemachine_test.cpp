/*
 * Drives the state machine component with states that record their hooks, and checks which hooks
 * run, in what order and in which frame. A switch has two parts: the call itself exits the old
 * state and changes the reported name, and the entry into the new state follows on a later frame,
 * after an optional wait. Between the two the old state still receives updates. The fixture builds
 * its machine on an inactive object, so a test must wake it before asking for a state and may
 * still edit the list before that.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/value_codec.h"
#include "runtime/register_types.h"
#include "runtime/state_machine.h"
#include "tests/support/test_support.h"

using runtime::RegisterRuntimeTypes;
using runtime::State;
using runtime::StateData;
using runtime::StateMachine;

using engine::LogLevel;
using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

// The engine constructs the states, so they cannot be given a recorder through a constructor. The
// fixture sets this pointer before it adds a state and clears it once the engine is gone.
Recorder* g_rec = nullptr;

class RecordingState : public State {
 public:
  static constexpr std::string_view TypeName = "RecordingState";
  static void Describe(engine::ClassBuilder<RecordingState>& c) {
    c.Base<State>();
    c.Setting("label", &RecordingState::label);
  }
  std::string label;
  std::function<void()> onEnter;
  void StateEnter() override {
    // Records before running the extra action, so whatever the action causes appears after this
    // entry in the list.
    g_rec->Add(label + ".Enter");
    if (onEnter) onEnter();
  }
  void StateUpdate() override { g_rec->Add(label + ".Update"); }
  void StateFixedUpdate() override { g_rec->Add(label + ".Fixed"); }
  void StateExit() override { g_rec->Add(label + ".Exit"); }
};

class StateMachineTest : public EngineTest {
 protected:
  StateMachineTest() {
    g_rec = &rec;
    RegisterRuntimeTypes();
    engine->NewEmptyScene();
    owner = Scene().CreateObject("Machine");
    owner->SetActive(false);  // set the list up before the creation hook runs
    machine = owner->AddComponent<StateMachine>();
    for (const char* label : {"A", "B", "C"}) Add(label, label);
  }
  // The engine belongs to the base class and would outlive the recorder, which is a member here.
  // Destroying it first means that hooks called during the teardown still find a live recorder.
  ~StateMachineTest() override {
    engine.reset();
    g_rec = nullptr;
  }
  // The name is what the machine looks up and the label is what gets recorded. Keeping them apart
  // lets two states share a name and still be told apart.
  RecordingState* Add(const std::string& name, const std::string& label) {
    auto* s = owner->AddComponent<RecordingState>();
    s->label = label;
    machine->states.push_back({name, s});
    return s;
  }
  void Wake() { owner->SetActive(true); }
  void Frame(float dt = 0.01f) { engine->Frame(dt); }
  // What happened, without the physics steps (their count depends on accumulated time).
  std::vector<std::string> Take() {
    // Taking also empties the recorder, so each check sees just what happened since the one
    // before. Filtered entries are lost as well.
    std::vector<std::string> out;
    for (auto& c : rec.Take())
      if (c.find(".Fixed") == std::string::npos) out.push_back(c);
    return out;
  }
  // For runs of many frames, where the number of updates is of no interest and only entries and
  // exits matter.
  std::vector<std::string> TakeNonUpdates() {
    std::vector<std::string> out;
    for (auto& c : rec.Take())
      if (c.find(".Update") == std::string::npos && c.find(".Fixed") == std::string::npos) out.push_back(c);
    return out;
  }

  Recorder rec;
  engine::SceneObject* owner = nullptr;
  StateMachine* machine = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(StateMachineTest, FirstSetStateNamesAtOnceAndEntersOnALaterFrame) {
  Wake();
  Frame();
  EXPECT_TRUE(rec.Take().empty());  // nothing is forwarded before the first SetState
  machine->SetState("A");
  EXPECT_EQ(machine->ActiveStateName(), "A");
  EXPECT_TRUE(rec.Take().empty());  // no exit, and no entry inside the call even with a wait of 0
  Frame();
  EXPECT_EQ(Take(), (Calls{"A.Enter"}));
  Frame();
  EXPECT_EQ(Take(), (Calls{"A.Update"}));
  engine->Frame(0.05f);  // at least two fixed steps
  const Calls withFixed = rec.Take();
  // Fixed steps of a frame run before its update, so the first record is a fixed step and the last
  // one the update.
  EXPECT_EQ(withFixed.front(), "A.Fixed");
  EXPECT_EQ(withFixed.back(), "A.Update");
}

TEST_F(StateMachineTest, SwitchingCases) {
  Wake();
  machine->SetState("A");
  Frame();
  rec.Take();

  machine->SetState("A");  // already active: nothing at all
  Frame();
  EXPECT_EQ(Take(), (Calls{"A.Update"}));

  machine->SetState("B", 2);
  EXPECT_EQ(machine->ActiveStateName(), "B");
  // The exit runs inside the call although the entry into B is 2 s away, and the reported name is
  // already B.
  EXPECT_EQ(Take(), (Calls{"A.Exit"}));
  Frame(0.5f);
  EXPECT_EQ(Take(), (Calls{"A.Update"}));  // the old state keeps its hooks during the wait

  machine->SetState("C");  // replaces the pending B, exiting A again
  EXPECT_EQ(Take(), (Calls{"A.Exit"}));
  // Runs for 3 s, longer than the 2 s B was waiting for, so a B that had not been cancelled would
  // show up.
  for (int i = 0; i < 30; ++i) Frame(0.1f);
  const Calls afterWait = TakeNonUpdates();
  EXPECT_EQ(afterWait, (Calls{"C.Enter"}));  // B never entered
  EXPECT_EQ(machine->ActiveState()->Name(), "Machine");
  // The states sit on one object and share its name, so the label is needed to tell which of them
  // is active.
  EXPECT_EQ(static_cast<RecordingState*>(machine->ActiveState())->label, "C");
}

TEST_F(StateMachineTest, AskingForTheActiveStateDuringAPendingSwitchLetsTheSwitchGoOn) {
  Wake();
  machine->SetState("A");
  Frame();
  rec.Take();
  machine->SetState("B", 2);
  machine->SetState("A");  // A is still the active one: ignored
  EXPECT_EQ(machine->ActiveStateName(), "B");
  EXPECT_EQ(TakeNonUpdates(), (Calls{"A.Exit"}));
  // 18 frames make 1.8 s, just short of the 2 s wait. The four below bring it to 2.2 s, so the
  // entry must fall among them, which shows that the ignored request did not restart the wait.
  for (int i = 0; i < 18; ++i) Frame(0.1f);
  EXPECT_EQ(TakeNonUpdates(), Calls{});
  for (int i = 0; i < 4; ++i) Frame(0.1f);
  EXPECT_EQ(TakeNonUpdates(), (Calls{"B.Enter"}));
  EXPECT_EQ(machine->ActiveStateName(), "B");
}

TEST_F(StateMachineTest, UnknownNamesAreLoggedAndChangeNothing) {
  Wake();
  machine->SetState("A");
  Frame();
  rec.Take();
  machine->SetState("a");  // case-sensitive
  EXPECT_TRUE(log->Contains(LogLevel::Error, "State does not exist"));
  EXPECT_EQ(machine->ActiveStateName(), "A");
  Frame();
  EXPECT_EQ(Take(), (Calls{"A.Update"}));
}

TEST_F(StateMachineTest, LaterEntryOfTheSameNameWinsAndEveryStateKnowsItsMachine) {
  // The list is now A, B, C, A, so the new state shares its name with the first entry.
  RecordingState* twin = Add("A", "A2");
  Wake();
  // Checks the first A too: it can no longer be reached by name but is still given its machine.
  for (auto* s : owner->GetComponents<RecordingState>()) EXPECT_EQ(s->StateMachine.Get(), machine);
  EXPECT_NE(twin->StateMachine.Get(), nullptr);
  machine->SetState("A");
  Frame();
  EXPECT_EQ(Take(), (Calls{"A2.Enter"}));
}

TEST_F(StateMachineTest, IncompleteEntryStopsTheSetUpThere) {
  // The nameless entry goes between A and B, so B and C come after the point where the set-up
  // stops.
  machine->states.insert(machine->states.begin() + 1, StateData{"", owner->GetComponent<RecordingState>()});
  Wake();
  EXPECT_TRUE(log->Contains(LogLevel::Error, "needs a name"));
  machine->SetState("A");
  machine->SetState("B");
  EXPECT_TRUE(log->Contains(LogLevel::Error, "State does not exist"));
}

TEST_F(StateMachineTest, DeactivationEndsAPendingEntry) {
  Wake();
  machine->SetState("A", 1);
  owner->SetActive(false);
  owner->SetActive(true);
  // Two seconds pass, twice the requested wait, so an entry that had survived the deactivation
  // would have run.
  for (int i = 0; i < 20; ++i) Frame(0.1f);
  EXPECT_EQ(TakeNonUpdates(), Calls{});
  EXPECT_EQ(machine->ActiveState(), nullptr);
}

TEST_F(StateMachineTest, SwitchRequestedFromStateEnterCanStillBeReplaced) {
  Wake();
  auto* a = owner->GetComponents<RecordingState>()[0];
  // Asks for the next state from inside A's own entry. A already counts as active at that point,
  // so its exit is recorded right after its entry.
  a->onEnter = [this] { machine->SetState("B", 1); };
  machine->SetState("A");
  Frame();
  EXPECT_EQ(TakeNonUpdates(), (Calls{"A.Enter", "A.Exit"}));
  machine->SetState("C");  // must stop the pending B started inside A's entry
  for (int i = 0; i < 20; ++i) Frame(0.1f);
  // A stayed active while B was pending, so it is exited a second time. B's wait of 1 s ends
  // within these 2 s and still leaves no trace.
  EXPECT_EQ(TakeNonUpdates(), (Calls{"A.Exit", "C.Enter"}));
}

TEST_F(StateMachineTest, StatesLoadFromSceneData) {
  WriteAsset("sm.json", R"({"format":1,"name":"S","objects":[
    {"name":"M","components":[
      {"type":"RecordingState","settings":{"label":"Idle"}},
      {"type":"StateMachine","settings":{"states":[{"Name":"Idle","Component":"/M"}]}}]}]})");
  ASSERT_TRUE(engine->LoadSceneNow(assets / "sm.json")) << testing::PrintToString(log->Texts(LogLevel::Error));
  // The fixture's own machine has three entries, so the size of one checked below shows that this
  // is the one from the file.
  auto* m = Scene().FindFirst<StateMachine>();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->states.size(), 1u);
  m->SetState("Idle");
  Frame();
  EXPECT_EQ(TakeNonUpdates(), (Calls{"Idle.Enter"}));
}

}  // namespace
