// Whatever user code throws from inside the frame, and from whichever engine system calls it,
// the frame goes on to its end: one error line with the class and the hook, deferred
// destruction still happens, and later components still get their hooks.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/guard.h"
#include "engine/physics/collider.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/test_support.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Every hook it overrides runs the matching function, if set.
class Hooky : public Component {
 public:
  // The expected error lines below name the class by this string, so the two must change together.
  static constexpr std::string_view TypeName = "Hooky";
  std::function<void()> onStart, onUpdate, onGui;
  std::function<void(Collider&)> onTrigger;
  // Raised before the matching function runs, so a hook that throws is still counted.
  int starts = 0, updates = 0;
  void Start() override {
    ++starts;
    if (onStart) onStart();
  }
  void Update() override {
    ++updates;
    if (onUpdate) onUpdate();
  }
  void OnGUI() override {
    if (onGui) onGui();
  }
  void OnTriggerEnter(Collider& other) override {
    if (onTrigger) onTrigger(other);
  }
};

// Has no std::exception base, so a handler for that type alone would let it through and the frame
// would be cut short.
struct NotAStdException {};

class FrameGuardTest : public EngineTest {
 protected:
  Hooky* MakeHooky(const std::string& name) { return Scene().CreateObject(name)->AddComponent<Hooky>(); }

  // h's object becomes a trigger whose handler throws; a ball enters it in the next frame.
  void ArmThrowingTrigger(Hooky& h) {
    auto* gate = h.GetSceneObject().AddComponent<BoxCollider>();
    gate->SetSize(Vec3(4));
    gate->SetIsTrigger(true);
    h.onTrigger = [](Collider&) { throw NotAStdException{}; };
    SceneObject* ball = Scene().CreateObject("Ball");
    ball->GetTransform().SetPosition(Vec3(0, 0, -20));
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    Frames(1, 0.05f);
    ball->GetTransform().SetPosition(Vec3(0));
  }
  // A full-screen button whose listener throws, pressed now and released in the next frame.
  void ArmThrowingButton() {
    engine->GetInput().SetScreenSize(100, 100);
    SceneObject* canvas = Scene().CreateObject("Canvas", nullptr, &Registry::Of<RectTransform>());
    canvas->AddComponent<Canvas>();
    SceneObject* b = Scene().CreateObject("Button", canvas, &Registry::Of<RectTransform>());
    auto& r = static_cast<RectTransform&>(b->GetTransform());
    r.SetLayout(Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
    b->AddComponent<Image>();
    b->AddComponent<Button>()->onClick.AddListener([] { throw NotAStdException{}; });
    engine->GetInput().QueueButton(0, true, Vec2(50, 50));
    Frames(1, 0.05f);
    engine->GetInput().QueueButton(0, false, Vec2(50, 50));
  }
};

TEST_F(FrameGuardTest, AThrowFromAnySystemIsLoggedAndTheFrameReachesItsEnd) {
  struct Case {
    const char* name;
    // Sets up what throws during the next frame (it may run frames itself to get there).
    std::function<void(Hooky&)> arm;
    const char* logged;  // a fragment of the error line
  };
  const Case cases[] = {
      {"frame hook, std::exception",
       [](Hooky& h) { h.onUpdate = [] { throw std::runtime_error("boom"); }; },
       "Update of Hooky on 'H' failed: boom"},
      {"frame hook, not a std::exception", [](Hooky& h) { h.onUpdate = [] { throw 42; }; },
       "Update of Hooky on 'H' failed with an exception that is not a std::exception"},
      {"first-frame hook", [this](Hooky&) { MakeHooky("S")->onStart = [] { throw NotAStdException{}; }; },
       "Start of Hooky on 'S' failed"},
      {"GUI hook", [](Hooky& h) { h.onGui = [] { throw NotAStdException{}; }; },
       "OnGUI of Hooky on 'H' failed"},
      {"routine step",
       [](Hooky& h) {
         h.StartRoutine([]() -> Routine {
           co_await NextFrame();
           throw NotAStdException{};
         }());
       },
       "Routine step of Hooky on 'H' failed"},
      {"tween setter",
       [](Hooky& h) {
         Tweens::To([] { return 0.0f; }, [](float) { throw NotAStdException{}; }, 1, 1, &h.GetEngine()).SetTarget(&h);
       },
       "tween setter of Hooky on 'H' failed"},
      {"tween completion",
       [](Hooky& h) {
         Tweens::LocalMove(h.GetTransform(), Vec3(1), 0.01f).OnComplete([] { throw NotAStdException{}; });
       },
       "tween completion of Transform on 'H' failed"},
      {"trigger handler", [this](Hooky& h) { ArmThrowingTrigger(h); }, "OnTriggerEnter of Hooky on 'H' failed"},
      {"button handler", [this](Hooky&) { ArmThrowingButton(); }, "listener of EventList failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine->NewEmptyScene();
    Hooky* h = MakeHooky("H");
    Handle<SceneObject> doomed(Scene().CreateObject("Doomed"));
    Frames(1, 0.05f);
    c.arm(*h);
    LogCapture log;
    engine->Destroy(doomed.Get());
    EXPECT_NO_THROW(Frames(1, 0.05f));
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged)) << "logged: " << testing::PrintToString(log.Texts(LogLevel::Error));
    EXPECT_FALSE(doomed) << "the end of the frame still destroys";
    // The walk counters are down again: a new component gets its hooks from the next frame.
    Hooky* late = MakeHooky("Late");
    Frames(1, 0.05f);
    EXPECT_EQ(late->starts, 1);
    EXPECT_EQ(late->updates, 1);
  }
}

// The hook walks are guarded once per walk, not per call: after a throw the walk resumes at the
// next component, also after throws from neighbours and from the last component, and user code
// still runs inside a guarded call (so an unload from a hook waits).
TEST_F(FrameGuardTest, AHookWalkGoesOnAfterEveryHookThatThrows) {
  engine->NewEmptyScene();
  std::vector<Hooky*> hooks;
  for (int i = 0; i < 6; ++i) hooks.push_back(MakeHooky("H" + std::to_string(i)));
  Frames(1);
  bool inside = false;
  hooks[0]->onUpdate = [&] { inside = InsideGuardedCall(); };
  hooks[1]->onUpdate = [] { throw std::runtime_error("one"); };
  hooks[2]->onUpdate = [] { throw NotAStdException{}; };
  hooks[4]->onUpdate = [] { throw std::runtime_error("four"); };
  hooks[5]->onUpdate = [] { throw std::runtime_error("five"); };
  for (Hooky* h : hooks) h->updates = 0;
  LogCapture log;
  EXPECT_NO_THROW(Frames(2));
  for (Hooky* h : hooks) EXPECT_EQ(h->updates, 2) << h->GetSceneObject().Name();
  EXPECT_TRUE(inside);
  EXPECT_FALSE(InsideGuardedCall());
  const std::vector<std::string> once = {
      "Update of Hooky on 'H1' failed: one",
      "Update of Hooky on 'H2' failed with an exception that is not a std::exception",
      "Update of Hooky on 'H4' failed: four",
      "Update of Hooky on 'H5' failed: five"};
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(log.Texts(LogLevel::Error), twice);
}

TEST_F(FrameGuardTest, TheGuardReportsWhetherTheCallReturned) {
  LogCapture log;
  EXPECT_TRUE(Guarded("Class", "Hook", "Object", [] {}));
  EXPECT_FALSE(Guarded("Class", "Hook", "Object", [] { throw std::logic_error("bad"); }));
  EXPECT_FALSE(Guarded("Class", "Hook", {}, [] { throw 1; }));
  // Compares the whole list: the call that returned logs nothing, each failed call logs one line,
  // and an empty object name drops the "on '...'" part.
  EXPECT_EQ(log.Texts(LogLevel::Error),
            (std::vector<std::string>{"Hook of Class on 'Object' failed: bad",
                                      "Hook of Class failed with an exception that is not a std::exception"}));
}

}  // namespace
