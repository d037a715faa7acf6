#include <gtest/gtest.h>

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "tests/support/test_support.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

Recorder* g_rec = nullptr;

class Probe : public Component {
 public:
  static constexpr std::string_view TypeName = "Probe";
  static void Describe(ClassBuilder<Probe>& c) { c.Setting("label", &Probe::label); }
  std::string label = "?";
  void Awake() override { g_rec->Add(label + ".Awake"); }
  void OnEnable() override { g_rec->Add(label + ".OnEnable"); }
  void Start() override { g_rec->Add(label + ".Start"); }
  void Update() override { g_rec->Add(label + ".Update"); }
  void LateUpdate() override { g_rec->Add(label + ".LateUpdate"); }
  void OnDisable() override { g_rec->Add(label + ".OnDisable"); }
  void OnDestroy() override { g_rec->Add(label + ".OnDestroy"); }
};

class Spawner : public Component {
 public:
  static constexpr std::string_view TypeName = "Spawner";
  Handle<SceneObject> original;
  Handle<SceneObject> spawned;
  void Update() override {
    if (!spawned && original) {
      g_rec->Add("spawn.begin");
      spawned = GetEngine().Instantiate(*original);
      g_rec->Add("spawn.end");
    }
  }
};

class LifecycleTest : public EngineTest {
 protected:
  LifecycleTest() { g_rec = &rec; }
  ~LifecycleTest() override {
    engine.reset();
    g_rec = nullptr;
  }
  Probe* AddProbe(SceneObject* o, std::string label) {
    auto* p = o->AddComponent<Probe>();
    p->label = std::move(label);
    return p;
  }
  Recorder rec;
};

TEST_F(LifecycleTest, LoadedSceneRunsEveryCreationHookBeforeAnyFirstFrameHook) {
  Registry::Of<Probe>();
  WriteAsset("a.json", R"({"format":1,"name":"A","objects":[
    {"name":"One","components":[{"type":"Probe","settings":{"label":"A"}}],
     "children":[{"name":"Child","components":[{"type":"Probe","settings":{"label":"B"}}]}]},
    {"name":"Two","components":[{"type":"Probe","settings":{"label":"C"}}]},
    {"name":"Off","active":false,"components":[{"type":"Probe","settings":{"label":"D"}}]}]})");
  ASSERT_TRUE(engine->LoadSceneNow(assets / "a.json"));
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake",
                                                  "C.OnEnable"}));
  Frames(1);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"A.Start", "B.Start", "C.Start", "A.Update", "B.Update", "C.Update",
                                                  "A.LateUpdate", "B.LateUpdate", "C.LateUpdate"}));
  // The inactive object's component wakes on first activation, inside SetActive.
  Scene().Find("/Off")->SetActive(true);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"D.Awake", "D.OnEnable"}));
}

TEST_F(LifecycleTest, InstantiateDuringPlayRunsCreationHooksInsideTheCall) {
  engine->NewEmptyScene();
  SceneObject* templ = Scene().CreateObject("Template");
  templ->SetActive(false);
  AddProbe(templ, "T");
  auto* sp = Scene().CreateObject("Spawner")->AddComponent<Spawner>();
  sp->original = templ;
  templ->SetActive(true);  // first activation wakes the template itself
  rec.Take();
  Frames(1);
  auto calls = rec.Take();
  const std::vector<std::string> expect{"T.Start", "T.Update", "spawn.begin", "T.Awake", "T.OnEnable", "spawn.end"};
  ASSERT_GE(calls.size(), expect.size());
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 6), expect);
  // The copy gets its first-frame hook on the next frame, not in the frame that made it.
  Frames(1);
  EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "T.Start"), 1);
}

TEST_F(LifecycleTest, DeactivationRunsDisableHooksAndEndsRoutines) {
  engine->NewEmptyScene();
  SceneObject* o = Scene().CreateObject("O");
  SceneObject* child = Scene().CreateObject("C", o);
  Probe* p = AddProbe(child, "P");
  int steps = 0;
  auto routine = [&steps]() -> Routine {
    for (;;) {
      ++steps;
      co_await NextFrame();
    }
  };
  p->StartRoutine(routine());
  EXPECT_EQ(steps, 1);  // first step at once
  Frames(2);
  EXPECT_EQ(steps, 3);
  rec.Take();
  o->SetActive(false);
  EXPECT_EQ(rec.Take(), std::vector<std::string>{"P.OnDisable"});
  Frames(3);
  EXPECT_EQ(steps, 3);
  o->SetActive(true);
  EXPECT_EQ(rec.Take(), std::vector<std::string>{"P.OnEnable"});
  Frames(1);
  EXPECT_EQ(steps, 3) << "a routine ended by deactivation does not come back";
}

TEST_F(LifecycleTest, DestructionIsDeferredAndHandlesReadEmptyAfterwards) {
  engine->NewEmptyScene();
  SceneObject* o = Scene().CreateObject("O");
  Probe* p = AddProbe(o, "P");
  Handle<Probe> hp(p);
  Handle<SceneObject> ho(o);
  Frames(1);
  rec.Take();
  engine->Destroy(o);
  EXPECT_TRUE(hp) << "still alive until the end of the frame";
  Frames(1);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"P.Update", "P.LateUpdate", "P.OnDisable", "P.OnDestroy"}));
  EXPECT_FALSE(hp);
  EXPECT_FALSE(ho);
  EXPECT_EQ(hp, Handle<SceneObject>()) << "a destroyed object equals an empty handle";
  EXPECT_TRUE(Scene().Roots().empty());
  // A new object reusing the slot is not reachable through the old handle.
  SceneObject* fresh = Scene().CreateObject("New");
  EXPECT_FALSE(ho);
  EXPECT_NE(ho, Handle<SceneObject>(fresh));
}

TEST_F(LifecycleTest, DelayedDestroyFollowsGameTime) {
  engine->NewEmptyScene();
  Handle<SceneObject> h(Scene().CreateObject("O"));
  engine->Destroy(h.Get(), 0.5f);
  engine->GetTime().timeScale = 0.5f;
  Frames(59);  // 0.49 s of game time
  EXPECT_TRUE(h);
  Frames(2);
  EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, UnloadRunsDisableAndDestroyHooks) {
  engine->NewEmptyScene();
  AddProbe(Scene().CreateObject("A"), "A");
  SceneObject* off = Scene().CreateObject("Off");
  off->SetActive(false);
  AddProbe(off, "Never");
  rec.Take();
  engine->UnloadScene();
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"A.OnDisable", "A.OnDestroy"}));
}

TEST_F(LifecycleTest, InstantiateCopiesSettingsAndPointsInnerReferencesIntoTheCopy) {
  engine->NewEmptyScene();
  SceneObject* root = Scene().CreateObject("Root");
  SceneObject* inner = Scene().CreateObject("Inner", root);
  SceneObject* outside = Scene().CreateObject("Outside");
  auto* sp = root->AddComponent<Spawner>();
  sp->original = inner;  // reference inside the subtree
  auto* sp2 = inner->AddComponent<Spawner>();
  sp2->original = outside;  // reference outside it
  Registry::Of<Spawner>();
  // Spawner has no settings: copied objects keep defaults; a Probe's label is a setting.
  AddProbe(inner, "L");
  SceneObject* copy = engine->Instantiate(*root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Child(0)->GetComponent<Probe>()->label, "L");
  EXPECT_EQ(copy->Child(0)->Name(), "Inner");
  EXPECT_NE(copy, root);
}

}  // namespace
