// The signal bus: keying, order, copies, failures and changes made during a fire.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "framework/injection/injected_mono.h"
#include "framework/injection/mono_di.h"
#include "framework/injection/register_types.h"
#include "framework/injection/signal_bus.h"
#include "tests/support/test_support.h"

using framework::DescribedSignalMethod;
using framework::ISignal;
using framework::InjectedMono;
using framework::MemberSignalMethod;
using framework::MonoDI;
using framework::RegisterInjectionTypes;
using framework::SignalBus;

using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

// A signal with a payload. Because of the base class, aggregate initialisation needs an empty pair
// of braces first: Finish{{}, 7} sets points to 7.
struct Finish : ISignal {
  int points = 0;
};
struct Other : ISignal {};

// The components are created through AddComponent, which passes them no recorder, so they write to
// this global. The fixture sets it before any component exists and clears it after the engine is
// gone.
Recorder* g_rec = nullptr;

// Its handlers are listed in Describe and subscribed when the component is injected; no test
// subscribes them by hand.
class Listener : public InjectedMono {
 public:
  static constexpr std::string_view TypeName = "BusListener";
  static void Describe(engine::ClassBuilder<Listener>& c) {
    c.Base<InjectedMono>();
    // The order of these two lines matters: a test below reads subs[0] as OnFinish and subs[1] as
    // OnAny.
    c.Sub("OnFinish", &Listener::OnFinish);
    c.Sub("OnAny", &Listener::OnAny);
  }
  std::string label = "?";
  bool fail = false;
  // Records before it throws, so a failing handler still leaves its entry. The signal is taken by
  // value, which is what keeps the added 100 local.
  void OnFinish(Finish f) {
    g_rec->Add(label + ".OnFinish " + std::to_string(f.points));
    f.points += 100;  // must not reach the next handler
    if (fail) throw std::runtime_error("broken handler");
  }
  // Subscribed under ISignal itself. A signal is looked up by its exact type, so firing a derived
  // record does not reach this handler.
  void OnAny(ISignal) { g_rec->Add(label + ".OnAny"); }
  // Uses the injected bus, so it needs a container in the scene before the listener is created.
  void Fire(int points) { _signalBus->Fire(Finish{{}, points}); }
  // Names the handler by member pointer, while the subscription was made from the description. It
  // is found only because the two kinds of method compare equal.
  void LeaveByHand() { _signalBus->UnSub(engine::Handle<Listener>(this), &Listener::OnFinish); }
};

// Handlers sharing a name: overloads for other records are handlers of their own; a subclass
// listing a base's handler again (an override) is subscribed once.
class Overloaded : public InjectedMono {
 public:
  static constexpr std::string_view TypeName = "BusOverloaded";
  static void Describe(engine::ClassBuilder<Overloaded>& c) {
    c.Base<InjectedMono>();
    // The cast picks the overload; a bare &Overloaded::On would be ambiguous.
    c.Sub("On", static_cast<void (Overloaded::*)(Finish)>(&Overloaded::On));
    c.Sub("On", static_cast<void (Overloaded::*)(Other)>(&Overloaded::On));
  }
  std::string label = "?";
  virtual void On(Finish) { g_rec->Add(label + ".Finish"); }
  void On(Other) { g_rec->Add(label + ".Other"); }
};

// Lists On(Finish) a second time, after the base has listed it, but must be called once per fire.
// On(Other) is inherited together with its subscription.
class Overriding : public Overloaded {
 public:
  static constexpr std::string_view TypeName = "BusOverriding";
  static void Describe(engine::ClassBuilder<Overriding>& c) {
    c.Base<Overloaded>();
    c.Sub("On", static_cast<void (Overriding::*)(Finish)>(&Overriding::On));
  }
  using Overloaded::On;
  void On(Finish) override { g_rec->Add(label + ".Finish (override)"); }
};

// Plain component for hand-made subscriptions.
class Target : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "BusTarget";
  std::string label = "?";
  // Runs inside the fire, after the call is recorded, so a test can change the bus or fire again
  // while the list is being walked.
  std::function<void()> onCall;
  void OnFinish(Finish f) {
    g_rec->Add(label + " " + std::to_string(f.points));
    if (onCall) onCall();
  }
  void OnOther(Other) { g_rec->Add(label + ".Other"); }
};

class SignalBusTest : public EngineTest {
 protected:
  SignalBusTest() {
    g_rec = &rec;
    RegisterInjectionTypes();
    engine->NewEmptyScene();
  }
  // The engine is destroyed in the body, before the members bus and rec, so components that go
  // down with it still find both. Only then is the global cleared.
  ~SignalBusTest() override {
    engine.reset();
    g_rec = nullptr;
  }
  Target* NewTarget(std::string label) {
    auto* t = Scene().CreateObject(label)->AddComponent<Target>();
    t->label = std::move(label);
    return t;
  }
  // The object is inactive while the component is added, which holds back the creation hook until
  // the label is set. Activating it runs the hook, and with it the subscription.
  Listener* NewListener(std::string label) {
    engine::SceneObject* o = Scene().CreateObject(label);
    o->SetActive(false);
    auto* l = o->AddComponent<Listener>();
    l->label = std::move(label);
    o->SetActive(true);
    return l;
  }
  SignalBus bus;
  Recorder rec;
};

TEST_F(SignalBusTest, InjectedHandlersRunInCreationOrderWithOwnCopiesAndExactKeys) {
  Scene().CreateObject("Services")->AddComponent<MonoDI>();
  Listener* first = NewListener("A");
  NewListener("B");
  // A raises its own copy to 107 before B is called.
  first->Fire(7);
  // B sees 7, not A's changed copy; OnAny(ISignal) is never called for a Finish.
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"A.OnFinish 7", "B.OnFinish 7"}));
}

TEST_F(SignalBusTest, OverloadsAreSubscribedEachAndOverridesOnce) {
  MonoDI* di = Scene().CreateObject("Services")->AddComponent<MonoDI>();
  // The pointer parameter only carries the type T. The callers pass null and it is not read.
  auto add = [&]<class T>(std::string label, T*) {
    engine::SceneObject* o = Scene().CreateObject(label);
    o->SetActive(false);
    o->AddComponent<T>()->label = std::move(label);
    o->SetActive(true);
  };
  add("base", static_cast<Overloaded*>(nullptr));
  add("derived", static_cast<Overriding*>(nullptr));
  // Hides the fixture's member of the same name: the injected components subscribe to the
  // container's bus, not to that one.
  SignalBus& bus = MonoDI::Instance()->Signal();
  ASSERT_EQ(MonoDI::Instance(), di);
  // Fire returns the bus, so the calls can be chained. The first signal reaches both objects
  // before the second is fired, hence both Finish entries come before the Other ones.
  bus.Fire(Finish{}).Fire(Other{});
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"base.Finish", "derived.Finish (override)", "base.Other",
                                                 "derived.Other"}));
}

TEST_F(SignalBusTest, ThrowingHandlerIsLoggedAndTheOthersStillRun) {
  Scene().CreateObject("Services")->AddComponent<MonoDI>();
  Listener* a = NewListener("A");
  NewListener("B");
  a->fail = true;
  a->Fire(1);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"A.OnFinish 1", "B.OnFinish 1"}));
  // Exactly one error is expected: B's normal run must add nothing to the log.
  const auto errors = log->Texts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  // The engine guard's line: handler, class, object, what went wrong.
  EXPECT_EQ(errors[0], "OnFinish of BusListener on 'A' failed: broken handler");
}

TEST_F(SignalBusTest, DestroyedComponentReceivesNothing) {
  Scene().CreateObject("Services")->AddComponent<MonoDI>();
  Listener* a = NewListener("A");
  Listener* b = NewListener("B");
  engine->Destroy(&a->GetSceneObject());
  // Gives the engine a frame to carry out the destruction before the bus is looked at.
  Frames(1);
  rec.Take();
  b->Fire(2);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"B.OnFinish 2"}));
  // The entry is gone from the list, not merely skipped: a skipped one would still be counted.
  EXPECT_EQ(MonoDI::Instance()->Signal().Count(typeid(Finish)), 1u);
}

TEST_F(SignalBusTest, UnSubRemovesEveryDuplicateAndKeepsTheRestInOrder) {
  Target* a = NewTarget("a");
  Target* b = NewTarget("b");
  const engine::Handle<Target> ha(a), hb(b);
  // The same target and method may be subscribed more than once, and each entry gets its own call
  // in the order of subscription: a, b, a, b.
  bus.Sub(ha, &Target::OnFinish).Sub(hb, &Target::OnFinish).Sub(ha, &Target::OnFinish).Sub(hb, &Target::OnFinish);
  bus.Fire(Finish{{}, 1});
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"a 1", "b 1", "a 1", "b 1"}));
  // One call takes out both of a's entries; b's two remain in their order.
  bus.UnSub(ha, &Target::OnFinish);
  bus.UnSub(ha, &Target::OnOther);  // never subscribed: nothing changes
  bus.Fire(Finish{{}, 2});
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"b 2", "b 2"}));
}

TEST_F(SignalBusTest, UnSubByMemberFunctionRemovesTheSubscriptionTheInstallerMade) {
  Scene().CreateObject("Services")->AddComponent<MonoDI>();
  Listener* a = NewListener("A");
  NewListener("B");
  a->LeaveByHand();
  // A has left the list but keeps its bus, so it can still fire to the others.
  a->Fire(1);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"B.OnFinish 1"}));

  // The two kinds of method are equal both ways, and only for the same method.
  const auto& subs = engine::Registry::Of<Listener>().subs;
  ASSERT_EQ(subs.size(), 2u);
  const DescribedSignalMethod described(subs[0]);  // OnFinish
  const MemberSignalMethod<Listener, Finish> member(&Listener::OnFinish);
  const MemberSignalMethod<Listener, ISignal> other(&Listener::OnAny);
  EXPECT_TRUE(described.Equals(member));
  EXPECT_TRUE(member.Equals(described));
  EXPECT_FALSE(described.Equals(other));
  EXPECT_FALSE(other.Equals(described));
  // A described method for OnAny equals the member pointer for OnAny, so the mismatches above come
  // from the different method and not from the different kind.
  EXPECT_TRUE(DescribedSignalMethod(subs[1]).Equals(other));
}

TEST_F(SignalBusTest, ClearDropsEverySubscription) {
  Target* a = NewTarget("a");
  // Subscribed under two signal types, so clearing has to empty more than one list.
  bus.Sub(engine::Handle<Target>(a), &Target::OnFinish).Sub(engine::Handle<Target>(a), &Target::OnOther);
  bus.Clear();
  bus.Fire(Finish{}).Fire(Other{});
  EXPECT_TRUE(rec.Take().empty());
}

TEST_F(SignalBusTest, SubscriptionWithoutTargetStaysAndIsSkipped) {
  bus.Sub(engine::Handle<Target>(), &Target::OnFinish);
  Target* a = NewTarget("a");
  bus.Sub(engine::Handle<Target>(a), &Target::OnFinish);
  bus.Fire(Finish{{}, 3});
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"a 3"}));
  // The empty handle's entry is still counted, though only a was called.
  EXPECT_EQ(bus.Count(typeid(Finish)), 2u);
}

// Changes made by a handler to the list being fired: new entries wait for the next fire,
// removed ones are not called any more. Many subscriptions force the list to grow meanwhile.
TEST_F(SignalBusTest, SubscribingAndUnsubscribingInsideAHandler) {
  Target* a = NewTarget("a");
  Target* b = NewTarget("b");
  Target* c = NewTarget("c");
  const engine::Handle<Target> ha(a), hb(b), hc(c);
  bus.Sub(ha, &Target::OnFinish).Sub(hb, &Target::OnFinish);
  int round = 0;
  a->onCall = [&] {
    // Only the first call changes the bus; otherwise the second fire would add 64 more entries.
    if (round++ > 0) return;
    for (int i = 0; i < 64; ++i) bus.Sub(hc, &Target::OnFinish);
    // b is next in the running fire, so its removal must take effect at once: the first fire
    // records "a 1" alone.
    bus.UnSub(hb, &Target::OnFinish);
  };
  bus.Fire(Finish{{}, 1});
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"a 1"}));
  bus.Fire(Finish{{}, 2});
  const auto second = rec.Take();
  // One entry for a plus the 64 added for c; b is gone.
  ASSERT_EQ(second.size(), 65u);
  EXPECT_EQ(second.front(), "a 2");
  EXPECT_EQ(second.back(), "c 2");
}

TEST_F(SignalBusTest, ClearInsideAHandlerStopsTheRunningFire) {
  Target* a = NewTarget("a");
  Target* b = NewTarget("b");
  bus.Sub(engine::Handle<Target>(a), &Target::OnFinish).Sub(engine::Handle<Target>(b), &Target::OnFinish);
  // Empties the list while it is being walked. b is still to come and must not be called.
  a->onCall = [&] { bus.Clear(); };
  bus.Fire(Finish{{}, 1});
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"a 1"}));
  EXPECT_EQ(bus.Count(typeid(Finish)), 0u);
}

TEST_F(SignalBusTest, NestedFireFinishesBeforeTheOuterGoesOn) {
  Target* a = NewTarget("a");
  Target* b = NewTarget("b");
  bus.Sub(engine::Handle<Target>(a), &Target::OnFinish)
      .Sub(engine::Handle<Target>(b), &Target::OnFinish)
      .Sub(engine::Handle<Target>(b), &Target::OnOther);
  bool nested = false;
  a->onCall = [&] {
    // Without this flag the nested Finish would call this handler again and recurse without end.
    if (nested) return;
    nested = true;
    bus.Fire(Other{});
    bus.Fire(Finish{{}, 9});
  };
  bus.Fire(Finish{{}, 1});
  // The inner signals run to completion inside a's first call: b gets Other, then a and b get 9.
  // Only then does the outer fire reach b with 1.
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"a 1", "b.Other", "a 9", "b 9", "b 1"}));
}

}  // namespace
