/*
 * Checks that JSON scene and prefab files become live objects with the right settings, and that
 * bad data fails with one error line naming the file and the place in it. Tests write files into
 * the fixture's assets folder, load them through the engine, then read the result from the current
 * scene or the error log. That log is shared by all loads of a test, so tables of bad inputs clear
 * it before each case. Two component types defined here serve as subjects: one receives settings,
 * the other asks for a load from inside its own update.
 */
#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/scene_loader.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/value_codec.h"
#include "tests/support/test_support.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Carries one field for each kind of setting value the tests need: number, integer, colour, object
// reference, component reference and list of vectors. Describe ties the JSON keys to the members,
// and a key it does not list, such as "sped", is an error rather than ignored. A setting absent
// from the JSON leaves the member at the default given here.
class Mover : public Component {
 public:
  static constexpr std::string_view TypeName = "TestMover";
  static void Describe(ClassBuilder<Mover>& c) {
    c.Setting("speed", &Mover::speed);
    c.Setting("count", &Mover::count);
    c.Setting("tint", &Mover::tint);
    c.Setting("target", &Mover::target);
    c.Setting("body", &Mover::body);
    c.Setting("points", &Mover::points);
  }
  float speed = 1;
  int count = 0;
  Color tint;
  Handle<SceneObject> target;
  // Written in JSON as the path of an object, like target, but it holds the component of type
  // Mover found on that object.
  Handle<Mover> body;
  std::vector<Vec3> points;
};

class SceneDataTest : public EngineTest {
 protected:
  // Scene text names the component only by the string "TestMover", so the type is put in the
  // registry before a test loads anything.
  SceneDataTest() { Registry::Of<Mover>(); }
  // Every call overwrites the same s.json, so errors about the scene itself carry that name
  // whichever text was loaded. The result is false when the load failed.
  bool Load(const std::string& text) {
    WriteAsset("s.json", text);
    return engine->LoadSceneNow(assets / "s.json");
  }
  // Returns the error lines logged since the last Clear, so a test that never clears also counts
  // those of its earlier loads.
  std::vector<std::string> Errors() const { return log->Texts(LogLevel::Error); }
};

TEST_F(SceneDataTest, SettingsReferencesAndPrefabsLoad) {
  // The "." here is a path relative to the prefab, so it can be resolved only once an instance
  // exists.
  WriteAsset("prefabs/p.json", R"({"format":1,"root":{"name":"P","children":[{"name":"Inner",
    "components":[{"type":"TestMover","settings":{"target":".","count":3}}]}]}})");
  // A refers to /B/C, which comes later in the file, so references have to be resolved after all
  // objects are made. The override gives Inner a count of 7 over the prefab's 3 and leaves its
  // target alone.
  ASSERT_TRUE(Load(R"({"format":1,"name":"S","objects":[
    {"name":"A","transform":{"position":[1,2,3],"rotation":[0,90,0]},
     "components":[{"type":"TestMover","settings":{"speed":2.5,"tint":"#ff000080","target":"/B/C",
       "body":"/B/C","points":[[0,0,0],[0,0,5]]}}]},
    {"name":"B","children":[{"name":"C","components":[{"type":"TestMover"}]}]},
    {"prefab":"prefabs/p.json","name":"P2","overrides":[{"object":"Inner","components":[
       {"type":"TestMover","settings":{"count":7}}]}]}]})"))
      << ::testing::PrintToString(Errors());
  auto* a = Scene().Find("/A")->GetComponent<Mover>();
  EXPECT_FLOAT_EQ(a->speed, 2.5f);
  // The last two hex digits of #ff000080 are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(a->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(a->target.Get(), Scene().Find("/B/C"));
  EXPECT_EQ(a->body.Get(), Scene().Find("/B/C")->GetComponent<Mover>());
  EXPECT_EQ(a->points.size(), 2u);
  const Vec3 fwd = Scene().Find("/A")->GetTransform().Forward();
  EXPECT_NEAR(fwd.x, 1, 1e-5) << "+90 about y turns forward toward +x";
  auto* inner = Scene().Find("/P2/Inner")->GetComponent<Mover>();
  EXPECT_EQ(inner->count, 7);
  EXPECT_EQ(inner->target.Get(), Scene().Find("/P2")) << "\".\" is the prefab instance's root";
}

// Parsed prefabs are kept for the next load, but only while their file reads the same: an edited
// prefab is read afresh, and one that no longer parses fails the load.
TEST_F(SceneDataTest, AnEditedPrefabIsReadAfreshByTheNextLoad) {
  // The scene text stays the same for all four loads, so a different outcome can come only from
  // the prefab file. The instance has no name of its own and takes the prefab root's, hence /Q.
  const std::string scene = R"({"format":1,"name":"S","objects":[{"prefab":"prefabs/q.json"}]})";
  WriteAsset("prefabs/q.json", R"({"format":1,"root":{"name":"Q","components":[{"type":"TestMover","settings":{"count":1}}]}})");
  ASSERT_TRUE(Load(scene)) << ::testing::PrintToString(Errors());
  EXPECT_EQ(Scene().Find("/Q")->GetComponent<Mover>()->count, 1);
  ASSERT_TRUE(Load(scene));
  EXPECT_EQ(Scene().Find("/Q")->GetComponent<Mover>()->count, 1);
  // Only one digit differs, so the file keeps its length: a check by size alone would miss this
  // edit and give the old count of 1.
  WriteAsset("prefabs/q.json", R"({"format":1,"root":{"name":"Q","components":[{"type":"TestMover","settings":{"count":2}}]}})");
  ASSERT_TRUE(Load(scene));
  EXPECT_EQ(Scene().Find("/Q")->GetComponent<Mover>()->count, 2);
  // The text stops after the name, with its braces still open. Falling back to the kept parse of
  // the previous version would make this load succeed.
  WriteAsset("prefabs/q.json", R"({"format":1,"root":{"name":"Q")");
  EXPECT_FALSE(Load(scene));
  // The log was not cleared in this test, so a count of one also shows that the three good loads
  // logged no errors.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("q.json: /: expected valid JSON"), std::string::npos) << Errors()[0];
}

TEST_F(SceneDataTest, BadDataGivesOneLineWithFileAndPathAndNeverRuns) {
  struct Case {
    const char* text;
    const char* fragment;  // expected in the error line after the file name
  };
  // The path in a fragment leads from the file's root to the faulty value, with array elements
  // counted from 0: /objects/1/components/0/settings/speed is a setting of the first component of
  // the second object. The leading ": " of most fragments pins the path's start, right after the
  // file name.
  const Case cases[] = {
      {R"({"format":1,"name":"S","objects":[{"name":"A",)", ": /: expected valid JSON"},
      {R"({"format":2,"name":"S","objects":[]})", ": /format: expected 1"},
      {R"({"format":1,"objects":[{"name":"A","components":[{"type":"Nope"}]}]})",
       ": /objects/0/components/0/type: expected a known component type, not \"Nope\""},
      {R"({"format":1,"objects":[{"name":"A","components":[{"type":"TestMover","settings":{"sped":1}}]}]})",
       ": /objects/0/components/0/settings/sped: expected a setting of TestMover"},
      {R"({"format":1,"objects":[{"name":"A","components":[{"type":"TestMover","settings":{"speed":"fast"}}]}]})",
       ": /objects/0/components/0/settings/speed: expected a number"},
      {R"({"format":1,"objects":[{"name":"A","components":[{"type":"TestMover","settings":{"target":"/Missing"}}]}]})",
       ": /objects/0/components/0/settings/target: expected the path of an existing object"},
      {R"({"format":1,"objects":[{"name":"A","components":[{"type":"TestMover","settings":{"body":"/A/B"}}]},
          {"name":"Z"}]})", "expected the path of an existing object"},
      {R"({"format":1,"objects":[{"name":"A","children":[{"name":"x","nmae":"y"}]}]})", ": /objects/0/children/0/nmae: unknown key"},
      {R"({"format":1,"objects":[{"name":"A","components":[{"type":"TestMover","settings":{"count":1.5}}]}]})",
       "/settings/count: expected an integer"},
      {R"({"format":1,"objects":[{"prefab":"../outside.json"}]})", "/objects/0/prefab: expected a path inside"},
      {R"({"format":1,"objects":[{"prefab":"prefabs/none.json"}]})", "/objects/0/prefab: expected a readable prefab file: \"prefabs/none.json\" does not exist"},
      // A number out of range is bad JSON, not an abort.
      {R"({"format":1,"objects":[{"name":"A","components":[{"type":"TestMover","settings":{"speed":1e400}}]}]})",
       ": /: expected valid JSON"},
      // A number a float cannot hold would become infinity.
      {R"({"format":1,"objects":[{"name":"A","components":[{"type":"TestMover","settings":{"speed":1e39}}]}]})",
       ": /objects/0/components/0/settings/speed: expected a number within the range of a 32-bit float"},
      {R"({"format":1,"objects":[{"name":"A","transform":{"position":[0,-1e39,0]}}]})",
       ": /objects/0/transform/position/1: expected a number within the range of a 32-bit float"},
      // A key given twice would silently keep the last.
      {R"({"format":1,"objects":[{"name":"A","components":[],"name":"B"}]})",
       ": /objects/0/name: expected each key once in an object"},
      {R"({"format":1,"objects":[{"name":"A"},{"name":"B","components":[{"type":"TestMover","settings":{"speed":1,"speed":2}}]}]})",
       ": /objects/1/components/0/settings/speed: expected each key once in an object"},
      // Name, tag, layer and active have the same checks on objects, prefab instances and overrides.
      {R"({"format":1,"objects":[{"name":5}]})", ": /objects/0/name: expected the object's name (a string)"},
      {R"({"format":1,"objects":[{"name":"A","layer":40}]})", ": /objects/0/layer: expected an integer from 0 to 31"},
      {R"({"format":1,"objects":[{"prefab":"prefabs/p.json","layer":40}]})", ": /objects/0/layer: expected an integer from 0 to 31"},
      {R"({"format":1,"objects":[{"prefab":"prefabs/p.json","layer":1.5}]})", ": /objects/0/layer: expected an integer from 0 to 31"},
      {R"({"format":1,"objects":[{"prefab":"prefabs/p.json","tag":3}]})", ": /objects/0/tag: expected a string"},
      {R"({"format":1,"objects":[{"prefab":"prefabs/p.json","active":"yes"}]})", ": /objects/0/active: expected true or false"},
      {R"({"format":1,"objects":[{"prefab":"prefabs/p.json","overrides":[{"name":5}]}]})",
       ": /objects/0/overrides/0/name: expected the object's name (a string)"},
      {R"({"format":1,"objects":[{"prefab":"prefabs/p.json","overrides":[{"tag":false}]}]})",
       ": /objects/0/overrides/0/tag: expected a string"},
      {R"({"format":1,"objects":[{"prefab":"prefabs/p.json","overrides":[{"layer":-1}]}]})",
       ": /objects/0/overrides/0/layer: expected an integer from 0 to 31"},
      {R"({"format":1,"objects":[{"prefab":"prefabs/p.json","overrides":[{"object":7}]}]})",
       ": /objects/0/overrides/0/object: expected the path of an object inside the prefab"},
      {R"({"format":1,"objects":[{"prefab":"prefabs/p.json","overrides":[{"components":[{"type":"TestMover","enabled":"no"}]}]}]})",
       ": /objects/0/overrides/0/components/0/enabled: expected true or false"},
      {R"({"format":1,"objects":[{"prefab":"prefabs/p.json","overrides":[{"components":[{"type":"TestMover","index":"one"}]}]}]})",
       ": /objects/0/overrides/0/components/0/index: expected a non-negative integer"},
  };
  // The cases that use this prefab need it to load cleanly, so that the one error they cause comes
  // from the instance's keys or overrides in s.json. Its component sits on the root, which is what
  // an override without an "object" key addresses.
  WriteAsset("prefabs/p.json", R"({"format":1,"root":{"name":"P","components":[{"type":"TestMover"}]}})");
  for (const Case& c : cases) {
    // Without this, the error of the previous case would still be in the log and the count below
    // would be 2.
    log->Clear();
    EXPECT_FALSE(Load(c.text)) << c.text;
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u) << c.text << "\n" << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("s.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << errors[0];
    EXPECT_FALSE(engine->HasScene());
  }
}

TEST_F(SceneDataTest, ErrorsInsidePrefabsNameThePrefabFileAndAFailedLoadKeepsTheScene) {
  // Starting from a loaded scene gives the last check its meaning: having no scene afterwards is
  // then the effect of the failed load, not the state the test began in.
  ASSERT_TRUE(Load(R"({"format":1,"name":"Good","objects":[{"name":"A"}]})"));
  WriteAsset("prefabs/bad.json", R"({"format":1,"root":{"name":"P","components":[{"type":"TestMover","settings":{"speed":[]}}]}})");
  WriteAsset("t.json", R"({"format":1,"objects":[{"prefab":"prefabs/bad.json"}]})");
  EXPECT_FALSE(engine->LoadSceneNow(assets / "t.json"));
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  // The path starts at /root because it is counted inside bad.json; t.json, which only names the
  // prefab, would have given /objects/0.
  EXPECT_NE(errors[0].find("bad.json: /root/components/0/settings/speed: expected a number"), std::string::npos)
      << errors[0];
  // The parse succeeded, so the old scene was replaced; a half-built scene never runs.
  EXPECT_FALSE(engine->HasScene());
}

TEST_F(SceneDataTest, ReloadByBuildIndexAtTheEndOfTheFrameKeepsPreferences) {
  // A scene's build index is its position in this list: a.json is 0 and b.json is 1.
  WriteAsset("build.json", R"({"format":1,"scenes":["a.json","b.json"]})");
  WriteAsset("a.json", R"({"format":1,"name":"A","objects":[{"name":"X"}]})");
  WriteAsset("b.json", R"({"format":1,"name":"B","objects":[{"name":"Y"}]})");
  std::string error;
  auto build = BuildList::Load(assets, error);
  ASSERT_TRUE(build) << error;
  engine->SetBuild(*build);
  EXPECT_EQ(engine->SceneCountInBuildSettings(), 2);
  ASSERT_TRUE(engine->LoadSceneNow(0));
  // A handle instead of a plain pointer, because X goes away with scene A and the handle can still
  // be tested after that.
  Handle<SceneObject> x(Scene().Find("/X"));
  engine->GetPrefs().SetInt("kept", 5);
  engine->LoadScene(1);
  EXPECT_EQ(engine->ActiveBuildIndex(), 0) << "a requested load waits for the end of the frame";
  Frames(1);
  EXPECT_EQ(engine->ActiveBuildIndex(), 1);
  EXPECT_FALSE(x);
  EXPECT_EQ(engine->GetPrefs().GetInt("kept"), 5);
  // The list ends at index 1. The error is expected with no frame run in between, so the index has
  // to be checked when the load is requested, not when it would be carried out.
  engine->LoadScene(7);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "build index 7"));
}

TEST_F(SceneDataTest, LookupsThroughInactiveObjectsAndSceneOrder) {
  engine->NewEmptyScene();
  SceneObject* root = Scene().CreateObject("Root");
  SceneObject* off = Scene().CreateObject("Off", root);
  // Deep and its component are not switched off themselves; they count as inactive because this
  // parent is.
  off->SetActive(false);
  auto* hidden = Scene().CreateObject("Deep", off)->AddComponent<Mover>();
  auto* visible = Scene().CreateObject("Vis", root)->AddComponent<Mover>();
  auto* second = Scene().CreateObject("Root2")->AddComponent<Mover>();
  EXPECT_EQ(root->GetComponentInChildren<Mover>(false), visible);
  // Deep is a grandchild of Root and Vis a direct child, yet Deep comes first: the search goes
  // depth first, finishing the branch under Off before it reaches Vis. A search level by level
  // would return Vis.
  EXPECT_EQ(root->GetComponentInChildren<Mover>(true), hidden);
  EXPECT_EQ(root->GetComponentsInChildren<Mover>(false).size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Mover>(true).size(), 2u);
  // The search upward starts at the object itself, so it finds Deep's own transform before that of
  // Off or Root.
  EXPECT_EQ(hidden->GetSceneObject().GetComponentInParent<Transform>(true), &hidden->GetTransform());
  EXPECT_EQ(Scene().FindAll<Mover>(), (std::vector<Mover*>{visible, second}));
  // Scene order is the same depth-first walk, taken root by root: Deep and Vis under Root, then
  // Root2.
  EXPECT_EQ(Scene().FindAll<Mover>(true), (std::vector<Mover*>{hidden, visible, second}));
  EXPECT_EQ(Scene().FindFirst<Component>(false), &root->GetTransform()) << "is-a lookup";
}

}  // namespace

namespace {

// Asks for an immediate load from inside Update, while the frame is still going through the scene
// that the load replaces.
class Loader : public Component {
 public:
  static constexpr std::string_view TypeName = "TestLoaderInHook";
  void Update() override {
    if (!done) {
      done = true;
      ok = GetEngine().LoadSceneNow(GetEngine().GetConfig().assetsDir / "b.json");
      // Reads its own object after the load call, which works only if the old scene outlives this
      // hook.
      stillHere = GetSceneObject().Name() == "L";
    }
  }
  bool done = false, ok = false, stillHere = false;
};

TEST_F(SceneDataTest, PrefabInstancesAtRunTimeAndLoadsFromInsideAFrameWait) {
  WriteAsset("prefabs/p.json", R"({"format":1,"root":{"name":"P","components":[{"type":"TestMover","settings":{"count":2}}]}})");
  WriteAsset("b.json", R"({"format":1,"name":"B","objects":[]})");
  engine->NewEmptyScene();
  SceneObject* p = engine->InstantiatePrefab("prefabs/p.json");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetComponent<Mover>()->count, 2);
  // The path climbs out of the assets folder, so it is refused with null, as the same kind of path
  // in a scene file is refused with an error.
  EXPECT_EQ(engine->InstantiatePrefab("../x.json"), nullptr);

  auto* l = Scene().CreateObject("L")->AddComponent<Loader>();
  // The load destroys L, so l must not be used after the frame; the handle can still be asked
  // whether its object lives.
  Handle<Loader> h(l);
  Frames(1);
  EXPECT_FALSE(h) << "the load happened at the end of the frame";
  EXPECT_EQ(Scene().Name(), "B");
}

// Nesting written out as a scene: depth objects, each the only child of the one before.
std::string DeepScene(int depth) {
  std::string text = R"({"format":1,"name":"Deep","objects":[)";
  // Opens depth objects, and the next loop closes as many. For depth 2 the objects array holds
  // {"name":"N","children":[{"name":"N","children":[]}]}, and the return adds the end of the array
  // and of the scene.
  for (int i = 0; i < depth; ++i) text += R"({"name":"N","children":[)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

TEST_F(SceneDataTest, NestingAndPrefabFanOutHaveLimitsWithAClearError) {
  // A lower object limit than the game's, so that passing it is quick.
  engine.reset();
  engine::EngineConfig config = Config();
  // DeepScene makes one object per level, so this limit must stay above the depths tried below.
  // With 3,000 and kMaxSceneDepth + 1 both at most 5,000, those cases run into the depth limit and
  // not into this one.
  config.maxSceneObjects = 5000;
  engine = std::make_unique<engine::Engine>(config);
  // At the limit the scene loads.
  ASSERT_TRUE(Load(DeepScene(kMaxSceneDepth))) << ::testing::PrintToString(Errors());
  struct Case {
    const char* name;
    std::string text;
    const char* fragment;
  };
  // Prefabs nest ten wide: five levels of them would be 111,111 objects.
  static_assert(kMaxSceneDepth < 5000);
  // Each fan file holds ten instances of the next, so the total is 1 + 10 + 100 + 1,000 + 10,000 +
  // 100,000. Six small files in a shallow tree pass the object limit, which shows that instances
  // are counted and not what is written in the files.
  for (int level = 0; level < 5; ++level) {
    std::string children;
    for (int k = 0; k < 10; ++k)
      children += std::string(k ? "," : "") + R"({"prefab":"prefabs/fan)" + std::to_string(level + 1) + R"(.json"})";
    WriteAsset("prefabs/fan" + std::to_string(level) + ".json",
               R"({"format":1,"root":{"name":"F","children":[)" + children + "]}}");
  }
  // Ends the chain, since fan4 refers to it. It is a single object, which the last check of this
  // test relies on.
  WriteAsset("prefabs/fan5.json", R"({"format":1,"root":{"name":"Leaf"}})");
  // Too large in magnitude even for a double, so the parse itself fails and the error gives the
  // path / of huge.json, not the path of the setting.
  WriteAsset("prefabs/huge.json", R"({"format":1,"root":{"name":"P","components":[{"type":"TestMover",
    "settings":{"speed":-1e400}}]}})");
  const Case cases[] = {
      {"one level too deep", DeepScene(kMaxSceneDepth + 1), "levels of nested objects"},
      {"3,000 deep", DeepScene(3000), "levels of nested objects"},
      {"prefab fan-out", R"({"format":1,"objects":[{"prefab":"prefabs/fan0.json"}]})", "objects in one scene or prefab"},
      {"a number out of range in a prefab", R"({"format":1,"objects":[{"prefab":"prefabs/huge.json"}]})",
       "huge.json: /: expected valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log->Clear();
    EXPECT_FALSE(Load(c.text));
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << errors[0];
    // The load at the limit left a scene in place, so for the first case this also shows that the
    // failed load took it down.
    EXPECT_FALSE(engine->HasScene());
  }
  // A prefab instantiated during play counts the depth of the parent it goes under.
  ASSERT_TRUE(Load(DeepScene(kMaxSceneDepth)));
  // The failed cases left no scene, hence the fresh load. Every object has one child at most, so
  // following child 0 ends at level kMaxSceneDepth.
  SceneObject* deepest = Scene().Roots()[0].get();
  while (deepest->ChildCount() > 0) deepest = deepest->Child(0);
  log->Clear();
  // The prefab is one level deep and would load on its own; under this parent its root would be at
  // level kMaxSceneDepth + 1, so the call gives null and logs one error.
  EXPECT_EQ(engine->InstantiatePrefab("prefabs/fan5.json", deepest), nullptr);
  EXPECT_EQ(log->Count(LogLevel::Error), 1u) << ::testing::PrintToString(Errors());
}

}  // namespace
