#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/camera.h"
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
  // Two glyphs in yellow, over their dark outline and shadow.
  size_t yellow = 0;
  for (const auto& v : list.overlay) yellow += v.color == t->color;
  ASSERT_EQ(yellow, 12u);
  EXPECT_GT(list.overlay.size(), 12u);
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
