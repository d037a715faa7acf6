// How marked fields are filled: exact type for In, is-a for Get/GetChild/Find, arrays versus
// lists, the first mark winning, destroyed targets and the collection of injectables.
#include <gtest/gtest.h>

#include <any>
#include <list>

#include "engine/physics/collider.h"
#include "engine/registry.h"
#include "engine/render/camera.h"
#include "engine/scene_object.h"
#include "engine/value_codec.h"
#include "framework/injection/general_installer.h"
#include "framework/injection/injected_mono.h"
#include "framework/injection/marks.h"
#include "framework/injection/mono_di.h"
#include "framework/injection/register_types.h"
#include "framework/injection/signal_bus.h"
#include "framework/injection/single_mono.h"
#include "tests/support/test_support.h"

using framework::GeneralInstaller;
using framework::Injectable;
using framework::InjectedMono;
using framework::MonoDI;
using framework::RegisterInjectionTypes;
using framework::SceneProgression;
using framework::SignalBus;
using framework::SingleMono;
namespace marks = framework::marks;

using engine::Handle;
using testing_support::EngineTest;

namespace {

// Every test component carries a label, so a field's content reads as a list of labels.
class Labelled : public engine::Component {
 public:
  // Common base of the labelled test components. LabelOf() casts to it without a check, so a
  // component whose label is to be read must derive from it.
  static constexpr std::string_view TypeName = "FiLabelled";
  std::string label;
};
// Declares a component with nothing of its own but a type name, such as "FiSvcA" for SvcA, and a
// descriptor linked to its parent. That link is declared through Base<Parent>(), so a new type
// needs the right parent here to take part in is-a lookups.
#define FI_COMPONENT(Name, Parent)                                                     \
  class Name : public Parent {                                                         \
   public:                                                                             \
    static constexpr std::string_view TypeName = "Fi" #Name;                           \
    static void Describe(engine::ClassBuilder<Name>& c) { c.Base<Parent>(); }          \
  };
// SvcDerived under SvcBase shows that In refuses a derived component for a base field, while
// Derived under Base shows that the lookups accept one. Leaf has no relatives among these types,
// so it turns up only where a test puts it.
FI_COMPONENT(SvcA, Labelled)
FI_COMPONENT(SvcBase, Labelled)
FI_COMPONENT(SvcDerived, SvcBase)
FI_COMPONENT(SvcOther, Labelled)
FI_COMPONENT(Base, Labelled)
FI_COMPONENT(Derived, Base)
FI_COMPONENT(Leaf, Labelled)
#undef FI_COMPONENT

class OneSingle : public SingleMono {
 public:
  static constexpr std::string_view TypeName = "FiOneSingle";
  static void Describe(engine::ClassBuilder<OneSingle>& c) { c.Base<SingleMono>(); }
};

// Holds a single marked field, so that Probe can show that marks declared in a base class's
// descriptor are honoured too.
class ProbeBase : public InjectedMono {
 public:
  static constexpr std::string_view TypeName = "FiProbeBase";
  static void Describe(engine::ClassBuilder<ProbeBase>& c) {
    c.Base<InjectedMono>();
    c.Field("baseGet", &ProbeBase::baseGet, marks::Get);
  }
  Handle<Derived> baseGet;
};

// One field for each combination of mark and container under test. The names registered in
// Describe() are the ones the case table passes to Labels(), so a renamed field has to change in
// both places.
class Probe : public ProbeBase {
 public:
  static constexpr std::string_view TypeName = "FiProbe";
  static void Describe(engine::ClassBuilder<Probe>& c) {
    c.Base<ProbeBase>();
    c.Field("inSvcA", &Probe::inSvcA, marks::In);
    c.Field("inSvcBase", &Probe::inSvcBase, marks::In);
    c.Field("inSvcDerived", &Probe::inSvcDerived, marks::In);
    c.Field("inOff", &Probe::inOff, marks::In);
    c.Field("inSingle", &Probe::inSingle, marks::In);
    c.Field("inArray", &Probe::inArray, marks::In);
    c.Field("getBase", &Probe::getBase, marks::Get);
    c.Field("getNone", &Probe::getNone, marks::Get);
    c.Field("getArrayNone", &Probe::getArrayNone, marks::Get);
    c.Field("getList", &Probe::getList, marks::Get);
    c.Field("childSingle", &Probe::childSingle, marks::GetChild);
    c.Field("childArray", &Probe::childArray, marks::GetChild);
    c.Field("childList", &Probe::childList, marks::GetChild);
    c.Field("findSingle", &Probe::findSingle, marks::Find);
    c.Field("findArray", &Probe::findArray, marks::Find);
    c.Field("findList", &Probe::findList, marks::Find);
    // The marks are combined with a bitwise or, which keeps no order, so which one wins is the
    // injector's rule and not a matter of how they are written here.
    c.Field("inThenGet", &Probe::inThenGet, marks::Get | marks::In);
    c.Field("getThenFind", &Probe::getThenFind, marks::Find | marks::Get);
  }
  Handle<SvcA> inSvcA;
  Handle<SvcBase> inSvcBase;
  Handle<SvcDerived> inSvcDerived;
  Handle<SvcOther> inOff;
  Handle<OneSingle> inSingle;
  std::vector<Handle<SvcA>> inArray;
  Handle<Base> getBase;
  Handle<Leaf> getNone;
  std::vector<Handle<Leaf>> getArrayNone;
  std::list<Handle<Leaf>> getList;
  Handle<Leaf> childSingle;
  std::vector<Handle<Base>> childArray;
  std::list<Handle<Leaf>> childList;
  Handle<Leaf> findSingle;
  std::vector<Handle<Base>> findArray;
  std::list<Handle<Leaf>> findList;
  Handle<Base> inThenGet;
  Handle<Leaf> getThenFind;
  // Compares addresses, so an equal copy of the bus would not pass; it has to be the container's
  // own object.
  bool HasBus(const SignalBus& bus) const { return _signalBus.get() == &bus; }
};

// Gives the label of the component behind the handle, or "none" when the handle is empty. The cast
// down from Component is unchecked and valid only for types derived from Labelled; OneSingle is
// not one, so Labels() handles it separately.
template <class T>
std::string LabelOf(const Handle<T>& h) {
  if (!h) return "none";
  return static_cast<const Labelled*>(static_cast<const engine::Component*>(h.Get()))->label;
}

// Tries the three shapes a field of T can have: a single handle, a vector and a list. The pointer
// form of any_cast returns null on a mismatch instead of throwing, and out is then left untouched,
// so calls for several types can be chained.
template <class T>
bool TryRead(const std::any& a, std::vector<std::string>& out) {
  if (auto* h = std::any_cast<Handle<T>>(&a)) {
    out = {LabelOf(*h)};
    return true;
  }
  // Returns true even for an empty container, so an empty array reads as no labels and stays
  // distinct from a field of another type.
  auto collect = [&](const auto& list) {
    out.clear();
    for (const auto& x : list) out.push_back(LabelOf(x));
    return true;
  };
  if (auto* v = std::any_cast<std::vector<Handle<T>>>(&a)) return collect(*v);
  if (auto* l = std::any_cast<std::list<Handle<T>>>(&a)) return collect(*l);
  return false;
}

// The labels a field holds, read through its descriptor ("none" for an empty handle).
std::vector<std::string> Labels(const engine::Component& c, const std::string& field) {
  // Looks the field up by name in the component's descriptor, which also reaches fields of a base
  // class such as baseGet.
  const engine::FieldInfo* f = c.Descriptor().FindField(field);
  if (!f) return {"no such field"};
  const std::any a = f->read(c);
  std::vector<std::string> out;
  // The chain stops at the first type that matches. An unknown name or type ends in words that no
  // expectation uses, so a mistake in a test fails and cannot pass for an empty array.
  if (TryRead<SvcA>(a, out) || TryRead<SvcBase>(a, out) || TryRead<SvcDerived>(a, out) ||
      TryRead<SvcOther>(a, out) || TryRead<Base>(a, out) || TryRead<Derived>(a, out) || TryRead<Leaf>(a, out))
    return out;
  if (auto* h = std::any_cast<Handle<OneSingle>>(&a)) return {*h ? "single" : "none"};
  return {"unreadable"};
}

class FieldInjectionTest : public EngineTest {
 protected:
  // Starts from an empty scene so that the tests can build their objects in code; those that need
  // a scene file load one themselves.
  FieldInjectionTest() {
    RegisterInjectionTypes();
    engine->NewEmptyScene();
  }
  // The label is set after AddComponent() returns, so hooks that run during creation see it empty.
  // Handles refer to the component, so labels read later are complete.
  template <class T>
  T* Put(engine::SceneObject* o, std::string label) {
    auto* c = o->AddComponent<T>();
    c->label = std::move(label);
    return c;
  }
  // The active flag is set before the caller adds components, so on an inactive object they are
  // created inactive from the start.
  engine::SceneObject* Object(const std::string& name, engine::SceneObject* parent = nullptr, bool active = true) {
    engine::SceneObject* o = Scene().CreateObject(name, parent);
    o->SetActive(active);
    return o;
  }
};

// Services [MonoDI, SvcA svcA1, SvcDerived svcD]
//   ServicesChild [SvcA svcA2]     ServicesOff (inactive) [SvcOther off]
// Single [OneSingle]
// Holder [Derived onSelf, Probe]
//   Kid [Derived kid]              KidOff (inactive) [Derived hiddenD, Leaf hiddenLeaf]
// Elsewhere [Leaf leafFar]
TEST_F(FieldInjectionTest, EachMarkFillsItsFieldByItsRule) {
  // MonoDI, svcA1 and svcD share one object and svcA2 sits on a child, which gives the collection
  // an order: inSvcA must receive svcA1, the one on the services object itself.
  engine::SceneObject* services = Object("Services");
  services->AddComponent<MonoDI>();
  Put<SvcA>(services, "svcA1");
  Put<SvcDerived>(services, "svcD");
  Put<SvcA>(Object("ServicesChild", services), "svcA2");
  Put<SvcOther>(Object("ServicesOff", services, false), "off");
  Object("Single")->AddComponent<OneSingle>();
  engine::SceneObject* holder = Object("Holder");
  Put<Derived>(holder, "onSelf");
  Put<Derived>(Object("Kid", holder), "kid");
  engine::SceneObject* kidOff = Object("KidOff", holder, false);
  Put<Derived>(kidOff, "hiddenD");
  Put<Leaf>(kidOff, "hiddenLeaf");
  Leaf* far = Put<Leaf>(Object("Elsewhere"), "leafFar");

  // Values set before injection, as a scene file would: lookups overwrite them, lists keep them.
  holder->SetActive(false);
  // The holder is inactive, so adding the probe does not inject it yet and the fields can be given
  // values first.
  Probe* probe = holder->AddComponent<Probe>();
  // The holder has no Leaf of its own, so Get cannot find this one. If the label is still there
  // afterwards, the field was left alone.
  probe->getNone = far;
  probe->getArrayNone = {far};
  probe->getList = {far};
  probe->childList = {far};
  probe->findList = {far};
  // Activation sets off the injection. The whole hierarchy exists by now and onSelf and kid are
  // active again, which findArray needs in order to see them.
  holder->SetActive(true);

  struct Case {
    const char* field;
    std::vector<std::string> expected;
  };
  // The child search begins at the holder itself, so childArray lists onSelf before kid. Kid has
  // no Leaf, so childSingle goes on to the inactive KidOff, while findSingle passes over that same
  // hiddenLeaf and takes leafFar.
  const Case cases[] = {
      {"inSvcA", {"svcA1"}},               // two of the exact type: the first collected wins
      {"inSvcBase", {"none"}},             // a base class of an injectable never matches
      {"inSvcDerived", {"svcD"}},
      {"inOff", {"none"}},                 // inactive when collected: not an injectable
      {"inSingle", {"single"}},            // a SingleMono anywhere in the scene
      {"inArray", {}},                     // arrays never match an injectable
      {"baseGet", {"onSelf"}},             // a field of a base class
      {"getBase", {"onSelf"}},             // is-a
      {"getNone", {"none"}},               // nothing found: overwritten with none
      {"getArrayNone", {}},                // an empty array, not the old one
      {"getList", {"leafFar"}},            // refused, unchanged
      {"childSingle", {"hiddenLeaf"}},     // single: inactive descendants too
      {"childArray", {"onSelf", "kid"}},   // array: active ones only
      {"childList", {"leafFar"}},
      {"findSingle", {"leafFar"}},         // active objects only
      {"findArray", {"onSelf", "kid"}},
      {"findList", {"leafFar"}},
      {"inThenGet", {"none"}},             // In comes first and finds no exact Base
      {"getThenFind", {"none"}},           // Get comes before Find
  };
  for (const Case& c : cases) EXPECT_EQ(Labels(*probe, c.field), c.expected) << c.field;
  EXPECT_TRUE(probe->HasBus(MonoDI::Instance()->Signal())) << "the bus is injectable";

  const auto errors = log->Texts(engine::LogLevel::Error);
  // The three list fields account for one error each, under two wordings. The total of three also
  // shows that fields which found nothing, such as inSvcBase and getNone, are not reported.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), "No support for list"), 2);
  EXPECT_EQ(std::count(errors.begin(), errors.end(), "Not support for list"), 1);
  EXPECT_EQ(errors.size(), 3u);
}

TEST_F(FieldInjectionTest, InjectablesAreServicesThenSingleMonosThenTheBus) {
  engine::SceneObject* services = Object("Services");
  MonoDI* di = services->AddComponent<MonoDI>();
  Put<SvcA>(services, "svcA1");
  engine::SceneObject* misplaced = Object("Misplaced", services);
  // The misplaced component belongs to both groups, first as part of the services object and then
  // as a SingleMono found scene-wide, hence the two FiOneSingle entries in the expected order.
  misplaced->AddComponent<OneSingle>();  // its own creation looks the container up
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "must not be placed in the services object"));
  ASSERT_EQ(MonoDI::Instance(), di);
  std::vector<std::string> order;
  // The bus is no component: its entry has an empty component handle and carries its value in
  // shared, which is how it is recognised here.
  for (const Injectable& i : di->ToInject())
    order.push_back(i.component ? i.component->Descriptor().name : (i.shared.has_value() ? "bus" : "?"));
  EXPECT_EQ(order, (std::vector<std::string>{"MonoDI", "FiSvcA", "FiOneSingle", "FiOneSingle", "bus"}));
}

TEST_F(FieldInjectionTest, TheEnginesOwnComponentsOnTheServicesObjectAreNotInjectables) {
  engine::SceneObject* services = Object("Services");
  MonoDI* di = services->AddComponent<MonoDI>();
  services->AddComponent<engine::Camera>();
  Put<SvcA>(services, "svcA1");
  // Puts an engine component on a child as well, so the exclusion is shown for the whole services
  // hierarchy and not just its root.
  Object("Child", services)->AddComponent<engine::BoxCollider>();
  ASSERT_EQ(MonoDI::Instance(), di);
  std::vector<std::string> order;
  for (const Injectable& i : di->ToInject())
    order.push_back(i.component ? i.component->Descriptor().name : (i.shared.has_value() ? "bus" : "?"));
  EXPECT_EQ(order, (std::vector<std::string>{"MonoDI", "FiSvcA", "bus"}));
}

TEST_F(FieldInjectionTest, SingleMonosInTheServicesObjectAreReportedOnce) {
  // Registers the type up front, because the scene file refers to it only by name and no earlier
  // line of this test mentions it.
  engine::Registry::Of<OneSingle>();
  WriteAsset("s.json", R"({"format":1,"name":"S","objects":[
    {"name":"Services","components":[{"type":"MonoDI"},{"type":"FiOneSingle"}],
     "children":[{"name":"Kid","components":[{"type":"FiOneSingle"}]}]}]})");
  ASSERT_TRUE(engine->LoadSceneNow(assets / "s.json"));
  size_t singles = 0;
  // The component is tested first because the bus entry has none to describe. Each match adds 1.
  for (const Injectable& i : MonoDI::Instance()->ToInject())
    singles += i.component && i.component->Descriptor().name == "FiOneSingle";
  // Two components, each collected in two passes, make 4 entries, yet the misplacement is logged a
  // single time and not once per component.
  ASSERT_EQ(singles, 4u) << "both collected twice: in the services object and scene-wide";
  const auto errors = log->Texts(engine::LogLevel::Error);
  EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                          [](const std::string& e) { return e.find("must not be placed") != std::string::npos; }),
            1);
}

// A component already destroyed keeps its lookups but still takes its In fields.
std::string g_seenSvc, g_seenSelf;

// Runs the installer on itself from OnDestroy(), when it already counts as destroyed, and copies
// the labels to globals because the component cannot be asked afterwards. It derives from
// Component and not InjectedMono, so the test supplies the injectables itself.
class LateInjected : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "FiLateInjected";
  static void Describe(engine::ClassBuilder<LateInjected>& c) {
    c.Field("svc", &LateInjected::svc, marks::In);
    c.Field("self", &LateInjected::self, marks::Get);
  }
  Handle<SvcA> svc;
  Handle<Base> self;
  std::vector<Injectable> injection;
  void OnDestroy() override {
    GeneralInstaller().Inject(*this, injection);
    g_seenSvc = LabelOf(svc);
    g_seenSelf = LabelOf(self);
  }
};

TEST_F(FieldInjectionTest, DestroyedTargetTakesInButSkipsLookups) {
  engine::SceneObject* o = Object("O");
  SvcA* svc = Put<SvcA>(o, "svc");
  Put<Base>(o, "base");
  auto* late = o->AddComponent<LateInjected>();
  // The entry names a component and leaves shared empty. It is the only injectable, so svc can be
  // filled from nowhere else.
  late->injection = {Injectable{Handle<engine::Component>(svc), {}}};
  engine->Destroy(o);
  // The frame lets the destruction take place and OnDestroy() run. Both globals start empty and
  // neither expectation is an empty string, so a hook that never ran would fail the test.
  Frames(1);
  EXPECT_EQ(g_seenSvc, "svc");
  EXPECT_EQ(g_seenSelf, "none") << "Get would have found 'base'";
}

}  // namespace

// The level progression service is only forward-declared by the injection layer; its field is
// still matched by exact type.
class SceneProgression : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "SceneProgression";
};
// The near miss for the test below: it is a SceneProgression by inheritance, but its exact type
// differs.
class DerivedProgression : public SceneProgression {
 public:
  static constexpr std::string_view TypeName = "FiDerivedProgression";
  static void Describe(engine::ClassBuilder<DerivedProgression>& c) { c.Base<SceneProgression>(); }
};

namespace {
// Declares no fields of its own; the accessor only exposes the progression handle inherited from
// InjectedMono.
class SeesProgression : public InjectedMono {
 public:
  static constexpr std::string_view TypeName = "FiSeesProgression";
  static void Describe(engine::ClassBuilder<SeesProgression>& c) { c.Base<InjectedMono>(); }
  SceneProgression* Progression() const { return _sceneProgression.Get(); }
};

TEST_F(FieldInjectionTest, ForwardDeclaredProgressionIsMatchedByExactType) {
  struct Case {
    bool derivedOnly;
    bool filled;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    // A new scene for each case keeps the services of the first out of the second, where the exact
    // type must be absent.
    engine->NewEmptyScene();
    engine::SceneObject* services = Object("Services");
    services->AddComponent<MonoDI>();
    // Both branches give a pointer to the base type, so the same check can compare the field with
    // either component.
    SceneProgression* p = c.derivedOnly ? services->AddComponent<DerivedProgression>()
                                        : services->AddComponent<SceneProgression>();
    // The object is active, so the injection is complete when AddComponent() returns and no frame
    // is needed before the check.
    auto* sees = Object("User")->AddComponent<SeesProgression>();
    EXPECT_EQ(sees->Progression(), c.filled ? p : nullptr) << "derived only: " << c.derivedOnly;
  }
}
}  // namespace
