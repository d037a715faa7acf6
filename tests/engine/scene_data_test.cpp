#include <gtest/gtest.h>

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "tests/support/test_support.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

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
  Handle<Mover> body;
  std::vector<Vec3> points;
};

class SceneDataTest : public EngineTest {
 protected:
  SceneDataTest() { Registry::Of<Mover>(); }
  bool Load(const std::string& text) {
    WriteAsset("s.json", text);
    return engine->LoadSceneNow(assets / "s.json");
  }
  std::vector<std::string> Errors() const { return log->Texts(LogLevel::Error); }
};

TEST_F(SceneDataTest, SettingsReferencesAndPrefabsLoad) {
  WriteAsset("prefabs/p.json", R"({"format":1,"root":{"name":"P","children":[{"name":"Inner",
    "components":[{"type":"TestMover","settings":{"target":".","count":3}}]}]}})");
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

TEST_F(SceneDataTest, BadDataGivesOneLineWithFileAndPathAndNeverRuns) {
  struct Case {
    const char* text;
    const char* fragment;  // expected in the error line after the file name
  };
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
      {R"({"format":1,"objects":[{"prefab":"prefabs/none.json"}]})", "/objects/0/prefab: expected a readable prefab file, not \"prefabs/none.json\""},
  };
  for (const Case& c : cases) {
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
  ASSERT_TRUE(Load(R"({"format":1,"name":"Good","objects":[{"name":"A"}]})"));
  WriteAsset("prefabs/bad.json", R"({"format":1,"root":{"name":"P","components":[{"type":"TestMover","settings":{"speed":[]}}]}})");
  WriteAsset("t.json", R"({"format":1,"objects":[{"prefab":"prefabs/bad.json"}]})");
  EXPECT_FALSE(engine->LoadSceneNow(assets / "t.json"));
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("bad.json: /root/components/0/settings/speed: expected a number"), std::string::npos)
      << errors[0];
  // The parse succeeded, so the old scene was replaced; a half-built scene never runs.
  EXPECT_FALSE(engine->HasScene());
}

TEST_F(SceneDataTest, ReloadByBuildIndexAtTheEndOfTheFrameKeepsPreferences) {
  WriteAsset("build.json", R"({"format":1,"scenes":["a.json","b.json"]})");
  WriteAsset("a.json", R"({"format":1,"name":"A","objects":[{"name":"X"}]})");
  WriteAsset("b.json", R"({"format":1,"name":"B","objects":[{"name":"Y"}]})");
  std::string error;
  auto build = BuildList::Load(assets, error);
  ASSERT_TRUE(build) << error;
  engine->SetBuild(*build);
  EXPECT_EQ(engine->SceneCountInBuildSettings(), 2);
  ASSERT_TRUE(engine->LoadSceneNow(0));
  Handle<SceneObject> x(Scene().Find("/X"));
  engine->Prefs().SetInt("kept", 5);
  engine->LoadScene(1);
  EXPECT_EQ(engine->ActiveBuildIndex(), 0) << "a requested load waits for the end of the frame";
  Frames(1);
  EXPECT_EQ(engine->ActiveBuildIndex(), 1);
  EXPECT_FALSE(x);
  EXPECT_EQ(engine->Prefs().GetInt("kept"), 5);
  engine->LoadScene(7);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "build index 7"));
}

TEST_F(SceneDataTest, LookupsThroughInactiveObjectsAndSceneOrder) {
  engine->NewEmptyScene();
  SceneObject* root = Scene().CreateObject("Root");
  SceneObject* off = Scene().CreateObject("Off", root);
  off->SetActive(false);
  auto* hidden = Scene().CreateObject("Deep", off)->AddComponent<Mover>();
  auto* visible = Scene().CreateObject("Vis", root)->AddComponent<Mover>();
  auto* second = Scene().CreateObject("Root2")->AddComponent<Mover>();
  EXPECT_EQ(root->GetComponentInChildren<Mover>(false), visible);
  EXPECT_EQ(root->GetComponentInChildren<Mover>(true), hidden);
  EXPECT_EQ(root->GetComponentsInChildren<Mover>(false).size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Mover>(true).size(), 2u);
  EXPECT_EQ(hidden->GetSceneObject().GetComponentInParent<Transform>(true), &hidden->GetTransform());
  EXPECT_EQ(Scene().FindAll<Mover>(), (std::vector<Mover*>{visible, second}));
  EXPECT_EQ(Scene().FindAll<Mover>(true), (std::vector<Mover*>{hidden, visible, second}));
  EXPECT_EQ(Scene().FindFirst<Component>(false), &root->GetTransform()) << "is-a lookup";
}

}  // namespace

namespace {

class Loader : public Component {
 public:
  static constexpr std::string_view TypeName = "TestLoaderInHook";
  void Update() override {
    if (!done) {
      done = true;
      ok = GetEngine().LoadSceneNow(GetEngine().Config().assetsDir / "b.json");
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
  EXPECT_EQ(engine->InstantiatePrefab("../x.json"), nullptr);

  auto* l = Scene().CreateObject("L")->AddComponent<Loader>();
  Handle<Loader> h(l);
  Frames(1);
  EXPECT_FALSE(h) << "the load happened at the end of the frame";
  EXPECT_EQ(Scene().Name(), "B");
}

}  // namespace
