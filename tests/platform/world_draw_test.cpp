#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/animation/animator.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_list.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/transform.h"
#include "platform/draw_list.h"
#include "tests/support/test_support.h"

using namespace engine;
using platform::PrimitiveShape;

namespace {

// A main camera 10 units behind the origin looking down +z, and what it sees.
class WorldDrawTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    engine::Scene& scene = engine->NewEmptyScene("Level");
    SceneObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
  }
  MeshRenderer* AddMesh(const char* name, PrimitiveType type, Vec3 at, Color color) {
    SceneObject* o = Scene().CreateObject(name);
    o->GetTransform().SetPosition(at);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = type;
    r->GetMaterial().color = color;
    return r;
  }
  platform::GlyphAtlas atlas;  // empty: these tests draw no text
  Camera* camera = nullptr;
};

}  // namespace

TEST_F(WorldDrawTest, TheMainCameraAndTheMeshesItSees) {
  AddMesh("Gem", PrimitiveType::Sphere, {0, 0, 0}, {0, 1, 0, 1});
  AddMesh("Gate", PrimitiveType::Cube, {2, 0, 0}, {1, 0, 0, 1});
  MeshRenderer* hidden = AddMesh("Hidden", PrimitiveType::Capsule, {0, 0, 0}, {1, 1, 1, 1});
  hidden->GetSceneObject().SetActive(false);
  Frames(1);

  const auto list = platform::BuildDrawList(*engine, atlas, 540, 960);
  EXPECT_EQ(list.camera.clear, camera->backgroundColor);
  ASSERT_EQ(list.meshes.size(), 2u);
  // One look (colour is per instance), so the two are grouped by shape: cube, then sphere.
  EXPECT_EQ(list.meshes[0].shape, PrimitiveShape::Cube);
  EXPECT_EQ(list.meshes[0].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(list.meshes[1].shape, PrimitiveShape::Sphere);
  EXPECT_EQ(list.meshes[1].color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(list.meshes[0].look, list.meshes[1].look);

  // The frame's camera agrees with the engine camera's own conversion.
  Vec3 centre, right;
  ASSERT_TRUE(platform::ProjectToScreen(list.camera, 540, 960, {0, 0, 0}, centre));
  EXPECT_NEAR(centre.x, 270, 0.01f);
  EXPECT_NEAR(centre.y, 480, 0.01f);
  ASSERT_TRUE(platform::ProjectToScreen(list.camera, 540, 960, {2, 1, 0}, right));
  const Vec3 expected = camera->WorldToScreenPoint({2, 1, 0});
  EXPECT_NEAR(right.x, expected.x, 0.05f);
  EXPECT_NEAR(right.y, expected.y, 0.05f);
}

TEST_F(WorldDrawTest, SeeThroughMeshesComeAfterSolidOnesFarthestFirstAndSpritesAreFlat) {
  MeshRenderer* nearGlass = AddMesh("NearGlass", PrimitiveType::Quad, {0, 0, -5}, {1, 1, 1, 0.5f});
  MeshRenderer* farGlass = AddMesh("FarGlass", PrimitiveType::Quad, {0, 0, 5}, {1, 1, 1, 0.5f});
  nearGlass->GetMaterial().renderQueue = 3000;
  farGlass->GetMaterial().renderQueue = 3000;
  AddMesh("Road", PrimitiveType::Plane, {0, -1, 0}, {0.5f, 0.5f, 0.5f, 1});
  SceneObject* s = Scene().CreateObject("Card");
  auto* sprite = s->AddComponent<SpriteRenderer>();
  sprite->color = {1, 0, 1, 1};
  sprite->size = {2, 3};
  Frames(1);

  const auto list = platform::BuildDrawList(*engine, atlas, 540, 960);
  ASSERT_EQ(list.meshes.size(), 4u);
  EXPECT_EQ(list.meshes[0].shape, PrimitiveShape::Plane);
  EXPECT_TRUE(list.meshes[0].lit);
  // Then what blends, far to near: the far glass, the sprite (a picture, so blended too), the
  // near glass.
  EXPECT_NEAR(list.meshes[1].model[3][2], 5, 1e-5f) << "the far see-through quad first";
  EXPECT_EQ(list.meshes[2].color, (Color{1, 0, 1, 1}));
  EXPECT_FALSE(list.meshes[2].lit);
  EXPECT_NEAR(list.meshes[2].model[1][1], 3, 1e-5f) << "a sprite's quad has the sprite's size";
  EXPECT_NEAR(list.meshes[3].model[3][2], -5, 1e-5f);
  for (int i : {1, 2, 3}) EXPECT_NE(list.looks[size_t(list.meshes[size_t(i)].look)].blend, platform::Blend::Opaque);
}

// The depth test spares the pixels of what is hidden only when the hiding thing is drawn
// first: small solid meshes go near to far within their run, and the ground's large layers
// after them, the highest first (the path before the water it lies on).
TEST_F(WorldDrawTest, SolidMeshesGoNearToFarAndTheGroundFromTheHighestDown) {
  MeshRenderer* water = AddMesh("Water", PrimitiveType::Plane, {0, -1, 30}, {0, 0.5f, 1, 1});
  water->GetTransform().SetLocalScale({10, 1, 10});
  MeshRenderer* path = AddMesh("Path", PrimitiveType::Cube, {0, -0.1f, 60}, {1, 1, 0.8f, 1});
  path->GetTransform().SetLocalScale({4, 0.2f, 120});
  for (float z : {20.0f, 5.0f, 12.0f, 0.0f, 8.0f}) AddMesh("Crate", PrimitiveType::Cube, {0, 0, z}, {1, 0, 0, 1});
  MeshRenderer* mirrored = AddMesh("Mirrored", PrimitiveType::Cube, {1, 0, 3}, {1, 0, 0, 1});
  mirrored->GetTransform().SetLocalScale({-1, 1, 1});
  Frames(1);

  const auto list = platform::BuildDrawList(*engine, atlas, 540, 960);
  ASSERT_EQ(list.meshes.size(), 8u);
  std::vector<float> crates;
  for (const auto& d : list.meshes)
    if (!d.large && !d.mirrored) crates.push_back(d.model[3][2]);
  EXPECT_EQ(crates, (std::vector<float>{0, 5, 8, 12, 20})) << "one run, near to far";
  // The mirrored crate turns its faces over: a run of its own, so it is culled the other way.
  EXPECT_TRUE(list.meshes[5].mirrored);
  EXPECT_NEAR(list.meshes[5].model[3][0], 1, 1e-5f);
  EXPECT_EQ(std::count_if(list.meshes.begin(), list.meshes.end(), [](const auto& d) { return d.mirrored; }), 1);
  // The ground last, the path on top before the water under it, however far their centres.
  EXPECT_TRUE(list.meshes[6].large);
  EXPECT_EQ(list.meshes[6].shape, PrimitiveShape::CubeLongZ) << "a long path is cut along its length";
  EXPECT_TRUE(list.meshes[7].large);
  EXPECT_EQ(list.meshes[7].shape, PrimitiveShape::Plane);
}

TEST_F(WorldDrawTest, WithoutACameraTheDefaultOneLooksDownPlusZ) {
  camera->GetSceneObject().SetActive(false);
  AddMesh("Gem", PrimitiveType::Sphere, {0, 3, 5}, {0, 1, 0, 1});
  Frames(1);
  const auto list = platform::BuildDrawList(*engine, atlas, 540, 960);
  Vec3 p;
  ASSERT_TRUE(platform::ProjectToScreen(list.camera, 540, 960, {0, 3, 5}, p));
  EXPECT_NEAR(p.x, 270, 0.01f);
  EXPECT_NEAR(p.y, 480, 0.01f);
}

TEST_F(WorldDrawTest, TextMeshesAreDrawnWhereTheyStand) {
  const std::filesystem::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string error;
  if (!std::filesystem::exists(font) || !atlas.BakeFile(font, 32, error)) GTEST_SKIP() << "no DejaVu font";
  SceneObject* o = Scene().CreateObject("Label");
  o->GetTransform().SetPosition({0, 0, 0});
  auto* t = o->AddComponent<TextMesh>();
  t->text = "x5";
  t->color = {1, 1, 0, 1};
  Frames(1);
  const auto list = platform::BuildDrawList(*engine, atlas, 540, 960);
  // Two glyphs in yellow, each one quad that carries its dark outline or shadow.
  size_t yellow = 0;
  for (const auto& v : list.overlay) {
    yellow += v.color == t->color;
    EXPECT_TRUE(v.mode == platform::OverlayMode::Outlined || v.mode == platform::OverlayMode::Shadowed);
    EXPECT_GT(v.edge.a, 0.5f);
    EXPECT_LT(v.edge.r + v.edge.g + v.edge.b, 0.6f);
  }
  ASSERT_EQ(yellow, 12u);
  EXPECT_EQ(list.overlay.size(), 12u);
  Vec2 lo(1e9f), hi(-1e9f);
  for (const auto& v : list.overlay) {
    if (v.color != t->color) continue;
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  EXPECT_NEAR((lo.x + hi.x) / 2, 270, 6);
  EXPECT_NEAR((lo.y + hi.y) / 2, 480, 20);
  t->GetSceneObject().GetTransform().SetPosition({0, 0, -20});  // behind the camera
  EXPECT_TRUE(platform::BuildDrawList(*engine, atlas, 540, 960).overlay.empty());
}

namespace {

TEST_F(WorldDrawTest, MaterialsBecomeLooksThatBatchAndBendTheWorld) {
  // Forty gems of two colours but one material each, as scene files write them: one look, so
  // one instanced run; the water's texture, drift and bending make a second look.
  for (int i = 0; i < 40; ++i) {
    MeshRenderer* g = AddMesh("Gem", PrimitiveType::Gem, {float(i % 4), 0, float(i)}, i % 2 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1});
    g->GetMaterial().SetVector("_Center", {0, 0, 0, 0});
    g->GetMaterial().SetFloat("_Power", 2);
  }
  MeshRenderer* water = AddMesh("Water", PrimitiveType::Plane, {0, -1, 0}, {1, 1, 1, 1});
  Material& m = water->GetMaterial();
  m.mainTexture = "water.png";
  m.mainTextureScale = {4.9f, 5.59f};
  m.SetVector("_Center", {0, 0, 2, 0});
  m.SetFloat("_Power", 1.5f);
  m.SetFloat("_Offset", 3);
  MeshRenderer* glow = AddMesh("Glow", PrimitiveType::Sphere, {0, 2, 0}, {1, 1, 0, 1});
  glow->GetMaterial().SetInt("_DstBlend", 1);
  // Out of sight: behind the camera, and far beyond the fog.
  AddMesh("Behind", PrimitiveType::Cube, {0, 0, -30}, {1, 1, 1, 1});
  AddMesh("Beyond", PrimitiveType::Cube, {0, 0, 400}, {1, 1, 1, 1});
  Frames(1);

  const auto list = platform::BuildDrawList(*engine, atlas, 540, 960);
  ASSERT_EQ(list.meshes.size(), 42u) << "what the camera cannot see is left out";
  auto isGem = [](const platform::MeshDraw& d) {
    return d.shape == PrimitiveShape::Gem || d.shape == PrimitiveShape::GemFar || d.shape == PrimitiveShape::GemFarther;
  };
  std::set<int> gemLooks;
  for (const auto& d : list.meshes)
    if (isGem(d)) gemLooks.insert(d.look);
  ASSERT_EQ(gemLooks.size(), 1u);
  const platform::MeshLook& gem = list.looks[size_t(*gemLooks.begin())];
  EXPECT_EQ(gem.bend, 1);
  EXPECT_EQ(gem.bendDirection, Vec3(0, -1, 0)) << "without a direction the world bends down";
  EXPECT_GT(gem.gloss, 0) << "gems glint";
  // The gems are a run in the list for each of their versions (near ones with all their facets,
  // far ones with fewer): an instanced draw each for forty gems.
  size_t first = list.meshes.size(), last = 0, runs = 0;
  std::set<PrimitiveShape> versions;
  for (size_t i = 0; i < list.meshes.size(); ++i) {
    if (!isGem(list.meshes[i])) continue;
    first = std::min(first, i), last = i;
    runs += i == 0 || list.meshes[i - 1].shape != list.meshes[i].shape;
    versions.insert(list.meshes[i].shape);
  }
  EXPECT_EQ(last - first + 1, 40u);
  EXPECT_GE(versions.size(), 2u);
  EXPECT_EQ(runs, versions.size());

  const auto waterDraw = std::find_if(list.meshes.begin(), list.meshes.end(),
                                      [](const auto& d) { return d.shape == PrimitiveShape::Plane; });
  ASSERT_NE(waterDraw, list.meshes.end());
  const platform::MeshLook& w = list.looks[size_t(waterDraw->look)];
  EXPECT_EQ(w.texture, "water.png");
  EXPECT_EQ(w.tiling, Vec2(4.9f, 5.59f));
  EXPECT_EQ(w.bend, 2);
  EXPECT_EQ(w.bendCenter, Vec3(0, 0, 2));
  EXPECT_EQ(w.bendOffset, 3);
  // The drift a scenery script writes each frame shows in the next frame's look.
  m.mainTextureScale = {4.91f, 5.49f};
  const auto later = platform::BuildDrawList(*engine, atlas, 540, 960);
  bool drifted = false;
  for (const auto& d : later.meshes)
    if (d.shape == PrimitiveShape::Plane) drifted = later.looks[size_t(d.look)].tiling == Vec2(4.91f, 5.49f);
  EXPECT_TRUE(drifted);

  EXPECT_EQ(list.meshes.back().shape, PrimitiveShape::Sphere) << "what blends comes after the solid meshes";
  EXPECT_EQ(list.looks[size_t(list.meshes.back().look)].blend, platform::Blend::Additive);
}

TEST_F(WorldDrawTest, TheRunnerIsPosedByItsAnimatorState) {
  MeshRenderer* runner = AddMesh("Runner", PrimitiveType::Character, {0, 0, 0}, {1, 0.4f, 0.5f, 1});
  // Set up while inactive, so the animator wakes with its graph, as a loaded scene's does.
  runner->GetSceneObject().SetActive(false);
  auto* animator = runner->GetSceneObject().AddComponent<Animator>();
  animator->parameters = {{"IsRunning", AnimatorParameterType::Bool, 0}, {"IsEnded", AnimatorParameterType::Trigger, 0}};
  animator->states = {{"Idle", 1}, {"Run", 0.6f}, {"Dance", 2}};
  animator->defaultState = "Idle";
  animator->transitions = {{"Idle", "Run", {{"IsRunning", AnimatorConditionMode::If, 0}}, false, 1, false},
                           {"any", "Dance", {{"IsEnded", AnimatorConditionMode::If, 0}}, false, 1, false}};
  runner->GetSceneObject().SetActive(true);
  Frames(1);
  auto legs = [&] {
    std::vector<Mat4> out;
    for (const auto& d : platform::BuildDrawList(*engine, atlas, 540, 960).meshes)
      if (d.shape == PrimitiveShape::CharacterLeg || d.shape == PrimitiveShape::CharacterArm) out.push_back(d.model);
    return out;
  };
  const auto idle = platform::BuildDrawList(*engine, atlas, 540, 960);
  ASSERT_EQ(idle.meshes.size(), 5u) << "body, two arms, two legs";
  const auto still = legs();
  Frames(10);
  const auto stillLater = legs();
  animator->SetBool("IsRunning", true);
  Frames(2);
  ASSERT_EQ(animator->CurrentState(), "Run");
  const auto run1 = legs();
  Frames(9);
  const auto run2 = legs();
  auto moved = [](const std::vector<Mat4>& a, const std::vector<Mat4>& b) {
    float most = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
      most = std::max(most, glm::length(Vec3(a[i][1]) - Vec3(b[i][1])));
    return most;
  };
  EXPECT_LT(moved(still, stillLater), 0.05f) << "standing, the limbs hang still";
  EXPECT_GT(moved(run1, run2), 0.2f) << "running, the limbs swing";
  // Cheering at the end: the arms go up over the head.
  animator->SetTrigger("IsEnded");
  Frames(3);
  ASSERT_EQ(animator->CurrentState(), "Dance");
  for (const auto& d : platform::BuildDrawList(*engine, atlas, 540, 960).meshes)
    if (d.shape == PrimitiveShape::CharacterArm) {
      EXPECT_GT(Vec3(d.model * Vec4(0, -0.3f, 0, 1)).y, 0.8f);
    }
}

TEST_F(WorldDrawTest, ParticlesAreCameraFacingSquaresThatLeaveWithTheirEffect) {
  SceneObject* fx = Scene().CreateObject("Sparkle");
  fx->GetTransform().SetPosition({0, 1, 0});
  fx->SetActive(false);
  auto* p = fx->AddComponent<ParticleSystem>();
  p->playOnAwake = false;
  p->burstCount = 12;
  p->startLifetime = 1;
  p->startSize = 0.4f;
  p->endSize = 0.1f;
  fx->SetActive(true);
  p->Play();
  Frames(1);
  auto list = platform::BuildDrawList(*engine, atlas, 540, 960);
  ASSERT_EQ(list.billboards.size(), 12u);
  for (size_t i = 1; i < list.billboards.size(); ++i)
    EXPECT_GE(glm::length(list.billboards[i - 1].position - list.camera.position),
              glm::length(list.billboards[i].position - list.camera.position))
        << "far to near";
  const float early = list.billboards[0].size;
  Frames(30);
  list = platform::BuildDrawList(*engine, atlas, 540, 960);
  ASSERT_FALSE(list.billboards.empty());
  EXPECT_LT(list.billboards[0].size, early) << "sizes go from start to end over the life";
  // The effect's particles move: they left the emitter.
  float farthest = 0;
  for (const auto& b : list.billboards) farthest = std::max(farthest, glm::length(b.position - Vec3(0, 1, 0)));
  EXPECT_GT(farthest, 0.3f);
  // A disabled effect leaves the render list: nothing of it is drawn.
  p->SetEnabled(false);
  EXPECT_TRUE(platform::BuildDrawList(*engine, atlas, 540, 960).billboards.empty());
  EXPECT_TRUE(RenderList::Of(*engine)->Particles().empty());
}

TEST_F(WorldDrawTest, TheRenderListFollowsEnablingDisablingAndDestruction) {
  MeshRenderer* a = AddMesh("A", PrimitiveType::Cube, {0, 0, 0}, {1, 1, 1, 1});
  MeshRenderer* b = AddMesh("B", PrimitiveType::Cube, {1, 0, 0}, {1, 1, 1, 1});
  MeshRenderer* c = AddMesh("C", PrimitiveType::Cube, {2, 0, 0}, {1, 1, 1, 1});
  const RenderList& list = *RenderList::Of(*engine);
  EXPECT_EQ(list.Renderers().size(), 3u);
  a->GetSceneObject().SetActive(false);
  EXPECT_EQ(list.Renderers().size(), 2u);
  b->SetEnabled(false);
  EXPECT_EQ(list.Renderers().size(), 1u);
  EXPECT_EQ(list.Renderers()[0], c);
  b->SetEnabled(true);
  a->GetSceneObject().SetActive(true);
  EXPECT_EQ(list.Renderers().size(), 3u);
  engine->Destroy(&b->GetSceneObject());
  Frames(1);
  EXPECT_EQ(list.Renderers().size(), 2u);
  for (const Renderer* r : list.Renderers()) EXPECT_NE(r, static_cast<const Renderer*>(b));
  // Loading another scene leaves nothing of this one behind.
  engine->NewEmptyScene("Next");
  EXPECT_TRUE(list.Renderers().empty());
}

}  // namespace

// The bending pulls what lies ahead of the camera down; what it brings into view from above is
// drawn, whichever way the camera faces.
TEST_F(WorldDrawTest, TheWorldBendsAheadOfTheCameraWhereverItFaces) {
  for (const float yaw : {0.0f, 90.0f, -135.0f}) {
    SCOPED_TRACE(yaw);
    camera->GetTransform().SetEulerAngles({0, yaw, 0});
    const Vec3 ahead = camera->GetTransform().Forward();
    MeshRenderer* high = AddMesh("High", PrimitiveType::Cube, camera->GetTransform().Position() + ahead * 70.0f +
                                                                 Vec3(0, 60, 0), {1, 1, 1, 1});
    Frames(1);
    EXPECT_TRUE(platform::BuildDrawList(*engine, atlas, 540, 960).meshes.empty()) << "above the view while flat";
    Material& m = high->GetMaterial();
    m.SetVector("_Center", Vec4(camera->GetTransform().Position(), 0));
    m.SetFloat("_Power", 20);
    const auto list = platform::BuildDrawList(*engine, atlas, 540, 960);
    EXPECT_NEAR(glm::dot(list.camera.forward, ahead), 1.0f, 1e-5f);
    EXPECT_EQ(list.meshes.size(), 1u) << "bent down into view";
    engine->Destroy(&high->GetSceneObject());
    Frames(1);
  }
  EXPECT_EQ(platform::DefaultCamera(540, 960).forward, Vec3(0, 0, 1));
}

// The runner's lean is a turn of its model (CharacterMovement tweens the model's local
// rotation): the drawn parts turn with it, the model's parent (the runner) unchanged.
TEST_F(WorldDrawTest, TheRunnersPartsTurnWithItsModel) {
  SceneObject* character = Scene().CreateObject("Character");
  character->GetTransform().SetPosition({0, 0, 5});
  SceneObject* model = Scene().CreateObject("Model", character);
  model->AddComponent<MeshRenderer>()->mesh = PrimitiveType::Character;
  Frames(1);
  auto bodyForward = [&] {
    for (const auto& d : platform::BuildDrawList(*engine, atlas, 540, 960).meshes)
      if (d.shape == PrimitiveShape::CharacterBody) return glm::normalize(Vec3(d.model[2].x, 0, d.model[2].z));
    ADD_FAILURE() << "no body drawn";
    return Vec3(0);
  };
  EXPECT_NEAR(glm::dot(bodyForward(), Vec3(0, 0, 1)), 1.0f, 0.02f);
  for (const float lean : {45.0f, -45.0f}) {
    model->GetTransform().SetLocalEulerAngles({0, lean, 0});
    const Vec3 want = glm::normalize(Vec3(std::sin(glm::radians(lean)), 0, std::cos(glm::radians(lean))));
    EXPECT_NEAR(glm::dot(bodyForward(), want), 1.0f, 0.02f) << lean;
  }
}
