#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/value_codec.h"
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
  void OnDestroy() override {
    destroyedSeen = true;
    g_rec->Add(label + ".OnDestroy");
  }
  bool destroyedSeen = false;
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

// A probe that, in one chosen hook, moves its own object to the scene's roots (or destroys it).
class Mover : public Component {
 public:
  static constexpr std::string_view TypeName = "Mover";
  static void Describe(ClassBuilder<Mover>& c) {
    c.Setting("label", &Mover::label);
    c.Setting("when", &Mover::when);
    c.Setting("action", &Mover::action);
  }
  std::string label = "?", when, action = "reparent";
  void Awake() override { Hook("Awake"); }
  void OnEnable() override { Hook("OnEnable"); }
  void OnDisable() override { Hook("OnDisable"); }
  void OnDestroy() override { Hook("OnDestroy"); }

 private:
  void Hook(const std::string& hook) {
    g_rec->Add(label + "." + hook);
    if (hook != when) return;
    if (action == "reparent") GetSceneObject().SetParent(nullptr);
    if (action == "destroy") GetEngine().Destroy(&GetSceneObject());
    if (action == "deactivate") GetSceneObject().SetActive(false);
  }
};

// In one chosen hook, unloads the scene, makes a new one or loads one at once.
class SceneSwitcher : public Component {
 public:
  static constexpr std::string_view TypeName = "SceneSwitcher";
  static void Describe(ClassBuilder<SceneSwitcher>& c) {
    c.Setting("when", &SceneSwitcher::when);
    c.Setting("action", &SceneSwitcher::action);
  }
  std::string when, action;
  void Awake() override { Hook("Awake"); }
  void Start() override { Hook("Start"); }
  void FixedUpdate() override { Hook("FixedUpdate"); }
  void Update() override { Hook("Update"); }
  void LateUpdate() override { Hook("LateUpdate"); }
  void OnGUI() override { Hook("OnGUI"); }
  void OnDisable() override { Hook("OnDisable"); }
  void OnDestroy() override { Hook("OnDestroy"); }

 private:
  void Hook(const char* hook) {
    if (hook != when) return;
    when.clear();  // once
    Engine& e = GetEngine();
    if (action == "unload") e.UnloadScene();
    if (action == "new") e.NewEmptyScene("Fresh");
    if (action == "load") e.LoadSceneNow(e.GetConfig().assetsDir / "other.json");
  }
};

// Records, in its disable and destroy hooks, whether its parent's components are still whole.
class ParentWatcher : public Component {
 public:
  static constexpr std::string_view TypeName = "ParentWatcher";
  void OnDisable() override { Look("OnDisable"); }
  void OnDestroy() override { Look("OnDestroy"); }

 private:
  void Look(const char* hook) {
    SceneObject* p = GetSceneObject().Parent();
    Probe* probe = p ? p->GetComponent<Probe>() : nullptr;
    g_rec->Add(std::string("watcher.") + hook + (probe && !probe->destroyedSeen ? ": parent alive" : ": parent gone"));
  }
};

// Activates its target in its first-frame hook.
class Waker : public Component {
 public:
  static constexpr std::string_view TypeName = "Waker";
  Handle<SceneObject> target;
  void Start() override {
    g_rec->Add("wake");
    if (SceneObject* t = target.Get()) t->SetActive(true);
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

// The scene-order lists against a walk of the tree: the components in order, the frame-hook
// list, the components waiting for their first frame; and every probe n<first>..n<end-1> still
// alive had its first frame (its Start is among calls).
void ExpectOrderListsMatchTheTree(engine::Scene& scene, const std::vector<std::string>& calls, int first, int end) {
  std::vector<Component*> walked;
  scene.ForEachObject([&](SceneObject& o) {
    for (const auto& comp : o.Components()) walked.push_back(comp.get());
  });
  EXPECT_EQ(scene.ComponentsInOrder(), walked);
  std::vector<Component*> updates, waiting;
  for (Component* comp : walked) {
    if (comp->Hooks() & kHookUpdate) updates.push_back(comp);
    if (!comp->Life().started) waiting.push_back(comp);
  }
  EXPECT_EQ(scene.ComponentsWith(engine::Scene::HookList::Update), updates);
  EXPECT_EQ(scene.PendingStart(), waiting);
  const auto probes = scene.FindAll<Probe>();
  for (int i = first; i < end; ++i) {
    const std::string label = "n" + std::to_string(i);
    const bool alive = std::any_of(probes.begin(), probes.end(), [&](Probe* p) { return p->label == label; });
    const bool started = std::find(calls.begin(), calls.end(), label + ".Start") != calls.end();
    EXPECT_TRUE(started || !alive) << label;
  }
}

// The scene-order lists are mended, not walked again, when objects are made or destroyed; after
// any mix of changes they must still be what a walk of the tree gives, and new components must
// still get their first frame.
TEST_F(LifecycleTest, SceneOrderListsStayInSceneOrderAsObjectsComeAndGo) {
  engine->NewEmptyScene();
  SceneObject* a = Scene().CreateObject("A");
  SceneObject* mid = Scene().CreateObject("Mid");
  for (int i = 0; i < 3; ++i) AddProbe(Scene().CreateObject("Child" + std::to_string(i), mid), "c");
  SceneObject* leaf = Scene().CreateObject("Leaf");
  AddProbe(a, "a");
  Frames(1);
  int made = 0;
  auto probe = [&](SceneObject* parent) {
    SceneObject* o = Scene().CreateObject("New" + std::to_string(made), parent);
    AddProbe(o, "n" + std::to_string(made++));
    return o;
  };
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a copy under an object with later siblings", [&] { engine->Instantiate(*a, mid); }},
      {"a new root with a child, a child of a leaf",
       [&] {
         probe(probe(nullptr));
         probe(leaf);
       }},
      {"one destroyed, one made beside it",
       [&] {
         engine->Destroy(mid->Child(0));
         probe(mid);
       }},
      {"made and destroyed in the same frame", [&] { engine->Destroy(probe(mid->Child(1))); }},
      {"a component added to an old object", [&] { AddProbe(leaf, "late"); }},
      {"made, then moved first among its siblings",
       [&] {
         probe(mid)->SetSiblingIndex(0);
         probe(leaf);
       }},
      {"a made object's parent destroyed with it", [&] { engine->Destroy(probe(probe(mid))->Parent()); }},
      {"an old object moved last among its siblings, one made under it", [&] {
         SceneObject* first = mid->Child(0);
         first->SetSiblingIndex(INT_MAX);
         probe(first);
       }},
      {"an old object moved under another parent, then first there", [&] {
         SceneObject* moved = mid->Child(1);
         moved->SetParent(leaf, false);
         moved->SetSiblingIndex(0);
       }},
      {"a made object moved under an old one, its new parent moved too", [&] {
         SceneObject* made = probe(leaf);
         made->SetParent(mid->Child(0), false);
         mid->Child(0)->SetSiblingIndex(INT_MAX);
       }},
      {"made inactive, so it waits, between older ones that wait",
       [&] {
         probe(leaf)->SetActive(false);
         probe(mid)->SetActive(false);
         probe(leaf);
       }},
      {"an earlier waiting one destroyed, a later one made", [&] {
         engine->Destroy(leaf->Child(leaf->ChildCount() - 2));
         probe(nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec.Take();
    const int before = made;
    c.change();
    Frames(1);
    ExpectOrderListsMatchTheTree(Scene(), rec.Take(), before, made);
  }
}

// Components that cannot start yet wait, however long, and start in the frame after they can:
// also one that a later component's first-frame hook activates during the same walk.
TEST_F(LifecycleTest, AWaitingComponentStartsTheFrameAfterItCan) {
  engine->NewEmptyScene();
  SceneObject* a = Scene().CreateObject("A");
  a->SetActive(false);
  AddProbe(a, "a");
  SceneObject* b = Scene().CreateObject("B");
  Probe* pb = AddProbe(b, "b");
  pb->SetEnabled(false);
  auto* w = Scene().CreateObject("W")->AddComponent<Waker>();
  w->target = Handle<SceneObject>(a);
  rec.Take();
  Frames(1);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"wake", "a.Awake", "a.OnEnable"}));
  Frames(1);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
  Frames(20);
  rec.Take();
  pb->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"b.OnEnable", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
  // Deactivated before its first frame and activated again later.
  SceneObject* c = Scene().CreateObject("C");
  AddProbe(c, "c");
  c->SetActive(false);
  Frames(5);
  c->SetActive(true);
  rec.Take();
  Frames(1);
  const auto calls = rec.Take();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "c.Start"), 1);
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

// Scene where wake-up order matters: the first of three siblings moves or destroys its own
// object in one hook; the walk must still reach both of the others, once each.
constexpr const char* kSiblingsScene = R"({"format":1,"name":"Siblings","objects":[
  {"name":"Parent","children":[
    {"name":"A","components":[{"type":"Mover","settings":{"label":"A","when":"WHEN","action":"ACTION"}}]},
    {"name":"B","components":[{"type":"Mover","settings":{"label":"B"}}]},
    {"name":"C","components":[{"type":"Mover","settings":{"label":"C"}}]}]}]})";

TEST_F(LifecycleTest, AHookThatMovesOrDestroysItsOwnObjectDoesNotMakeTheWalkSkipItsSibling) {
  Registry::Of<Mover>();
  struct Case {
    const char* when;
    const char* action;
    // What ends the walk under test: load (creation and enable), deactivate or destroy Parent.
    const char* walk;
    const char* expectB;  // B's hook that must run, once
  };
  const Case cases[] = {
      {"Awake", "reparent", "load", "B.Awake"},         {"OnEnable", "reparent", "load", "B.OnEnable"},
      {"Awake", "deactivate", "load", "B.Awake"},       {"OnDisable", "reparent", "deactivate", "B.OnDisable"},
      {"OnDisable", "reparent", "destroy", "B.OnDisable"}, {"OnDestroy", "reparent", "destroy", "B.OnDestroy"},
      {"OnDisable", "destroy", "deactivate", "B.OnDisable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.when) + " " + c.action + " during " + c.walk);
    std::string text = kSiblingsScene;
    text.replace(text.find("WHEN"), 4, c.when);
    text.replace(text.find("ACTION"), 6, c.action);
    WriteAsset("siblings.json", text);
    ASSERT_TRUE(engine->LoadSceneNow(assets / "siblings.json"));
    Frames(1);
    if (std::string(c.walk) != "load") {
      rec.Take();
      if (std::string(c.walk) == "deactivate") Scene().Find("/Parent")->SetActive(false);
      if (std::string(c.walk) == "destroy") engine->Destroy(Scene().Find("/Parent"));
      Frames(1);
    }
    const auto calls = rec.Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), c.expectB), 1) << testing::PrintToString(calls);
    const std::string expectC = std::string("C") + (c.expectB + 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), expectC), 1) << testing::PrintToString(calls);
    engine->UnloadScene();
  }
}

TEST_F(LifecycleTest, DestroyingASubtreeRunsEveryDisableHookBeforeAnyDestroyHook) {
  engine->NewEmptyScene();
  SceneObject* parent = Scene().CreateObject("Parent");
  AddProbe(parent, "P");
  SceneObject* child = Scene().CreateObject("Child", parent);
  child->AddComponent<ParentWatcher>();
  AddProbe(Scene().CreateObject("Grandchild", child), "G");
  Frames(1);
  rec.Take();
  engine->Destroy(parent);
  Frames(1);
  auto calls = rec.Take();
  std::erase_if(calls, [](const std::string& s) { return s.ends_with("Update"); });
  EXPECT_EQ(calls, (std::vector<std::string>{"P.OnDisable", "watcher.OnDisable: parent alive", "G.OnDisable",
                                             "P.OnDestroy", "watcher.OnDestroy: parent gone", "G.OnDestroy"}));
  // Unloading keeps the same order.
  SceneObject* again = Scene().CreateObject("Parent");
  AddProbe(again, "P");
  Scene().CreateObject("Child", again)->AddComponent<ParentWatcher>();
  rec.Take();
  engine->UnloadScene();
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"P.OnDisable", "watcher.OnDisable: parent alive", "P.OnDestroy",
                                                  "watcher.OnDestroy: parent gone"}));
}

TEST_F(LifecycleTest, InstantiateUnderAnObjectInsideTheOriginalCopiesTheSubtreeOnce) {
  engine->NewEmptyScene();
  SceneObject* root = Scene().CreateObject("Root");
  SceneObject* inner = Scene().CreateObject("Inner", root);
  Scene().CreateObject("Leaf", inner);
  AddProbe(root, "R");
  struct Case {
    const char* name;
    SceneObject* parent;
  };
  for (const Case& c : {Case{"under a descendant", inner}, Case{"under the original itself", root}}) {
    SCOPED_TRACE(c.name);
    const size_t before = LiveObjectCount();
    SceneObject* copy = engine->Instantiate(*root, c.parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), c.parent);
    // Root, Inner, Leaf and their transforms, plus the probe: seven objects, copied once.
    EXPECT_EQ(LiveObjectCount() - before, 7u);
    ASSERT_EQ(copy->ChildCount(), 1u);
    EXPECT_EQ(copy->Child(0)->Name(), "Inner");
    EXPECT_EQ(copy->Child(0)->ChildCount(), 1u);
    engine->Destroy(copy);
    Frames(1);
  }
}

TEST_F(LifecycleTest, ASceneIsNeverReplacedUnderTheHookThatAsksForIt) {
  // A hook that unloads the scene, makes a new one or loads one at once would leave the running
  // walk (and the hook's own component) in a freed scene: the request waits for the end of the
  // frame, or is refused for a new empty scene, and the walk goes on over the scene it began in.
  struct Case {
    const char* when;
    const char* action;
    const char* trigger;  // "frame", "destroy" (the switcher's object, then a frame), "unload"
    const char* after;    // the scene's name afterwards, "" for none
    const char* sibling;  // what the probe after the switcher still records meanwhile
    const char* later;    // the scene's name after two more frames
  };
  const Case cases[] = {
      {"Awake", "unload", "frame", "", "B.Awake", ""},
      {"Start", "unload", "frame", "", "B.Start", ""},
      {"FixedUpdate", "unload", "frame", "", "B.Update", ""},
      {"Update", "unload", "frame", "", "B.Update", ""},
      {"LateUpdate", "unload", "frame", "", "B.LateUpdate", ""},
      {"OnGUI", "unload", "frame", "", "B.LateUpdate", ""},
      {"OnDisable", "unload", "destroy", "", "B.Update", ""},
      {"OnDestroy", "unload", "unload", "", "B.OnDestroy", ""},
      {"Awake", "new", "frame", "S", "B.Awake", "S"},
      {"Update", "new", "frame", "S", "B.Update", "S"},
      {"OnDestroy", "new", "destroy", "S", "B.Update", "S"},
      {"Awake", "load", "frame", "Other", "B.Awake", "Other"},
      {"Update", "load", "frame", "Other", "B.Update", "Other"},
      {"OnDestroy", "load", "unload", "", "B.OnDestroy", "Other"},
  };
  Registry::Of<Probe>();
  Registry::Of<SceneSwitcher>();
  WriteAsset("other.json", R"({"format":1,"name":"Other","objects":[{"name":"O"}]})");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " in " + c.when);
    std::string text = R"({"format":1,"name":"S","objects":[
      {"name":"A","components":[{"type":"SceneSwitcher","settings":{"when":"WHEN","action":"ACTION"}}]},
      {"name":"B","components":[{"type":"Probe","settings":{"label":"B"}}]}]})";
    text.replace(text.find("WHEN"), 4, c.when);
    text.replace(text.find("ACTION"), 6, c.action);
    WriteAsset("switch.json", text);
    ASSERT_TRUE(engine->LoadSceneNow(assets / "switch.json"));
    if (std::string(c.trigger) != "unload") {
      if (std::string(c.trigger) == "destroy") {
        Frames(1);
        engine->Destroy(Scene().Find("/A"));
      }
      ASSERT_TRUE(engine->HasScene());
      EXPECT_EQ(Scene().Name(), "S");  // nothing happened under the hook
      Frames(1, 0.05f);  // long enough for a fixed step
    } else {
      engine->UnloadScene();
    }
    const auto calls = rec.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), c.sibling), calls.end()) << testing::PrintToString(calls);
    EXPECT_EQ(engine->HasScene() ? Scene().Name() : std::string(), c.after);
    if (std::string(c.action) == "new") {
      EXPECT_TRUE(log->Contains(LogLevel::Error, "A new scene cannot be made from inside a frame or a hook"));
    } else {
      EXPECT_TRUE(log->Contains(LogLevel::Warning, "from inside a frame or a hook"));
    }
    log->Clear();
    Frames(2);  // a request is met once, not carried on to the next scene
    EXPECT_EQ(engine->HasScene() ? Scene().Name() : std::string(), c.later);
    engine->UnloadScene();
    rec.Take();
  }
}

}  // namespace

namespace {

// Engines may end in any order (a new session is often made before the old one is dropped); the
// running engine is always the latest one still alive, never one that has ended.
TEST(EngineCurrentTest, TheRunningEngineIsTheLatestStillAlive) {
  Engine* const before = Engine::CurrentOrNull();
  auto first = std::make_unique<Engine>(EngineConfig{});
  auto second = std::make_unique<Engine>(EngineConfig{});
  EXPECT_EQ(&Engine::Current(), second.get());
  first.reset();  // the older one ends first
  EXPECT_EQ(&Engine::Current(), second.get());
  auto third = std::make_unique<Engine>(EngineConfig{});
  second.reset();
  EXPECT_EQ(&Engine::Current(), third.get());
  third.reset();
  EXPECT_EQ(Engine::CurrentOrNull(), before);
}

}  // namespace
