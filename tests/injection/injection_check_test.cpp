// The scene check: In fields nothing fills and handlers of records nothing fires.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/value_codec.h"
#include "framework/injection/i_signal.h"
#include "framework/injection/injected_mono.h"
#include "framework/injection/injection_check.h"
#include "framework/injection/marks.h"
#include "framework/injection/mono_di.h"
#include "framework/injection/register_types.h"
#include "framework/injection/type_names.h"
#include "tests/support/test_support.h"

using framework::CheckInjection;
using framework::ISignal;
using framework::InjectedMono;
using framework::MonoDI;
using framework::RegisterInjectionTypes;
using framework::WithoutLayerNamespaces;
namespace marks = framework::marks;

using testing_support::EngineTest;

namespace {

// CkFirer declares that it fires this record, so a handler for it passes the check only in a scene
// that holds a CkFirer.
struct Shown : ISignal {};
// No class here declares that it fires this record, which makes its handler the one to be
// reported.
struct Hidden : ISignal {};

class CkService : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "CkService";
};
// The tests add no component of this type to a scene, so an In field of this type has nothing to
// fill it.
class CkAbsent : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "CkAbsent";
};
// Puts a passing and a failing case side by side: _service can be filled and _absent cannot,
// OnShown has a sender and OnHidden has none.
class CkUser : public InjectedMono {
 public:
  static constexpr std::string_view TypeName = "CkUser";
  // The strings given here are the names that appear in the warnings, as in "CkUser._absent" and
  // "CkUser.OnHidden". Renaming one means changing the expected texts below.
  static void Describe(engine::ClassBuilder<CkUser>& c) {
    c.Base<InjectedMono>();
    c.Field("_service", &CkUser::_service, marks::In);
    c.Field("_absent", &CkUser::_absent, marks::In);
    c.Field("_near", &CkUser::_near, marks::Get);  // lookups are not checked
    c.Sub("OnShown", &CkUser::OnShown);
    c.Sub("OnHidden", &CkUser::OnHidden);
  }
  void OnShown(Shown) {}
  void OnHidden(Hidden) {}
  engine::Handle<CkService> _service;
  engine::Handle<CkAbsent> _absent;
  engine::Handle<CkAbsent> _near;
};
class CkFirer : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "CkFirer";
  // The class contains no call that fires anything. The check goes by this declaration alone.
  static void Describe(engine::ClassBuilder<CkFirer>& c) { c.Fires<Shown>(); }
};

// A reusable listener: it hears the start from this scene and the end from a sender the program
// has (CkEndFirer) but the scene need not hold.
struct Ended : ISignal {};
class CkFollower : public InjectedMono {
 public:
  static constexpr std::string_view TypeName = "CkFollower";
  static void Describe(engine::ClassBuilder<CkFollower>& c) {
    c.Base<InjectedMono>();
    c.Sub("OnShown", &CkFollower::OnShown);
    c.Sub("OnEnded", &CkFollower::OnEnded);
  }
  void OnShown(Shown) {}
  void OnEnded(Ended) {}
};
class CkEndFirer : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "CkEndFirer";
  static void Describe(engine::ClassBuilder<CkEndFirer>& c) { c.Fires<Ended>(); }
};

class InjectionCheckTest : public EngineTest {
 protected:
  InjectionCheckTest() { RegisterInjectionTypes(); }
  // The users are children of one inactive object and are named by index, which gives the paths
  // '/Users/U0' and '/Users/U1' that the warnings quote. The parent is switched off before the
  // children are created, so none of them is active at any point.
  void AddUsers(int count) {
    engine::SceneObject* users = Scene().CreateObject("Users");
    users->SetActive(false);  // not started: inactive objects are checked too
    for (int i = 0; i < count; ++i) Scene().CreateObject("U" + std::to_string(i), users)->AddComponent<CkUser>();
  }
};

TEST_F(InjectionCheckTest, ReportsUnfilledInFieldsAndHandlersOfUnfiredRecords) {
  engine->NewEmptyScene();
  // CkService shares the object with the container, and its presence in the scene is what keeps
  // _service out of the warnings.
  engine::SceneObject* services = Scene().CreateObject("Services");
  services->AddComponent<MonoDI>();
  services->AddComponent<CkService>();
  Scene().CreateObject("Firer")->AddComponent<CkFirer>();
  // Two users of the same class show which warnings repeat for each object and which come once for
  // the class.
  AddUsers(2);
  const auto warnings = CheckInjection(Scene());
  // The order counts, since whole vectors are compared: the fields of U0, then its unfired
  // handler, then the fields of U1. The handler warning has no object path and is not repeated for
  // U1. _sceneProgression is not described by CkUser itself. It comes with the InjectedMono base,
  // yet is reported under the name CkUser.
  const std::vector<std::string> expected{
      "'/Users/U0' CkUser._sceneProgression: no injectable of type SceneProgression in the scene; the field stays empty",
      "'/Users/U0' CkUser._absent: no injectable of type CkAbsent in the scene; the field stays empty",
      "CkUser.OnHidden receives (anonymous namespace)::Hidden, which no component of the scene fires",
      "'/Users/U1' CkUser._sceneProgression: no injectable of type SceneProgression in the scene; the field stays empty",
      "'/Users/U1' CkUser._absent: no injectable of type CkAbsent in the scene; the field stays empty",
  };
  EXPECT_EQ(warnings, expected);
}

TEST_F(InjectionCheckTest, AListenerThatHearsPartOfTheFlowIsNotReportedOneCutOffIs) {
  // Called for its effect on the registry, so the result is dropped. Without a known sender of
  // Ended, the first round would not show that a sender outside the scene is tolerated.
  engine::Registry::Of<CkEndFirer>();  // a sender of Ended exists in the program, not in the scenes
  // With CkFirer present, OnShown has a sender, and OnEnded is then not reported either although
  // its sender is absent. Without CkFirer neither handler can be reached from this scene, and both
  // are reported.
  for (const bool withStart : {true, false}) {
    SCOPED_TRACE(withStart);
    engine->NewEmptyScene();
    engine::SceneObject* services = Scene().CreateObject("Services");
    services->AddComponent<MonoDI>();
    if (withStart) Scene().CreateObject("Firer")->AddComponent<CkFirer>();
    Scene().CreateObject("Follower")->AddComponent<CkFollower>();
    std::vector<std::string> handlers;
    // Handler warnings start with the class name and field warnings with a quoted path, so the
    // prefix test drops the latter. The cut at the first space turns "CkFollower.OnShown receives
    // ..." into "CkFollower.OnShown".
    for (const auto& w : CheckInjection(Scene()))
      if (w.rfind("CkFollower.", 0) == 0) handlers.push_back(w.substr(0, w.find(' ')));
    if (withStart) EXPECT_TRUE(handlers.empty()) << ::testing::PrintToString(handlers);
    else EXPECT_EQ(handlers, (std::vector<std::string>{"CkFollower.OnShown", "CkFollower.OnEnded"}));
  }
}

// The missing container replaces the other warnings: two users with unfilled fields and unfired
// handlers still give a single line.
TEST_F(InjectionCheckTest, SceneWithoutContainerIsReportedOnce) {
  engine->NewEmptyScene();
  AddUsers(2);
  EXPECT_EQ(CheckInjection(Scene()),
            std::vector<std::string>{
                "No active MonoDI in the scene: injected components get no injection, subscriptions or start calls"});
}

// Reports name the project's classes without the folder namespaces they live in; other
// qualifiers, and names that merely end like a layer, stay as they are.
TEST(ReadableTypeNameTest, DropsOnlyTheLayerNamespaces) {
  // Each pair holds a name and its expected readable form. A layer is dropped inside template
  // arguments and member pointer types too, but only where it begins a qualified name: ui:: goes
  // from "ui::MoneyText" and stays in "engine::ui::Button". "gameplay" stays because it only
  // starts like "game".
  const std::vector<std::pair<std::string, std::string>> cases{
      {"game::UIManager", "UIManager"},
      {"engine::Handle<ui::MoneyText>", "engine::Handle<MoneyText>"},
      {"std::vector<services::IAnalytics*, std::allocator<services::IAnalytics*> >",
       "std::vector<IAnalytics*, std::allocator<IAnalytics*> >"},
      {"void (framework::SceneProgression::*)(runtime::State)", "void (SceneProgression::*)(State)"},
      {"engine::ui::Button", "engine::ui::Button"},
      {"my_ui::Thing", "my_ui::Thing"},
      {"gameplay::Thing", "gameplay::Thing"},
      {"(anonymous namespace)::Hidden", "(anonymous namespace)::Hidden"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(WithoutLayerNamespaces(in), out) << in;
}

}  // namespace
