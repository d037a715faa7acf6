// Render helpers: the blend-mode switch of a material, alpha setters, and the frustum test of a
// renderer's world box.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "tests/support/test_support.h"
#include "utils/material_extension_methods.h"
#include "utils/renderer_extension_methods.h"
#include "utils/shader_extension_methods.h"

using utils::MaterialExtensionMethods;
using utils::RendererExtensionMethods;
using utils::ShaderExtensionMethods;

using engine::Material;
using engine::Vec3;
using Mode = ShaderExtensionMethods::BlendMode;
using testing_support::EngineTest;

namespace {

// One expected end state. ExpectMode reads it back from a material, and the mode tests walk the
// table of these rows both as targets and as starts.
struct ModeRow {
  Mode mode;
  float modeValue;
  int srcBlend, dstBlend, zWrite;
  bool alphaTest, alphaBlend, alphaPremultiply;
  // Opaque's -1 is also what an untouched material holds, as OwnCopyAndSharedMaterial checks on
  // its shared one.
  int renderQueue;
};

// The standard shader's four modes, written out as the shader expects them.
const ModeRow kRows[] = {
    {Mode::Opaque, 0, 1, 0, 1, false, false, false, -1},
    {Mode::Cutout, 1, 1, 0, 1, true, false, false, 2450},
    {Mode::Fade, 2, 5, 10, 0, false, true, false, 3000},
    {Mode::Transparent, 3, 1, 10, 0, false, false, true, 3000},
};

// Checks the whole row, keywords that must be off included, so a keyword left on by an earlier
// mode fails here. A failure reports a line in this helper rather than in the caller, which is why
// callers set SCOPED_TRACE first.
void ExpectMode(const Material& m, const ModeRow& row) {
  EXPECT_EQ(m.GetFloat("_Mode"), row.modeValue);
  EXPECT_EQ(m.GetInt("_SrcBlend"), row.srcBlend);
  EXPECT_EQ(m.GetInt("_DstBlend"), row.dstBlend);
  EXPECT_EQ(m.GetInt("_ZWrite"), row.zWrite);
  EXPECT_EQ(m.IsKeywordEnabled("_ALPHATEST_ON"), row.alphaTest);
  EXPECT_EQ(m.IsKeywordEnabled("_ALPHABLEND_ON"), row.alphaBlend);
  EXPECT_EQ(m.IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"), row.alphaPremultiply);
  EXPECT_EQ(m.renderQueue, row.renderQueue);
}

// Every mode reached from every mode (and from a fresh material) ends in exactly that mode's
// row: nothing of the mode before it stays behind.
TEST(ChangeRenderModeTest, EveryModeFromEveryStartMatchesItsRow) {
  // Each target is checked from a fresh material and from all four modes, 20 end states in total.
  // The pairs include from equal to to, so applying a mode twice must also end in its row.
  for (const ModeRow& to : kRows) {
    SCOPED_TRACE(static_cast<int>(to.mode));
    Material fresh;
    ShaderExtensionMethods::ChangeRenderMode(fresh, to.mode);
    ExpectMode(fresh, to);
    for (const ModeRow& from : kRows) {
      SCOPED_TRACE(std::string("from ") + std::to_string(static_cast<int>(from.mode)));
      // A new material for each pair, so only the from mode can leave anything behind.
      Material m;
      ShaderExtensionMethods::ChangeRenderMode(m, from.mode);
      ShaderExtensionMethods::ChangeRenderMode(m, to.mode);
      ExpectMode(m, to);
    }
  }
}

// Sets a colour, a keyword, a float and an int that the mode switch does not own, then expects
// them back unchanged. The colour's alpha of 0.8 must survive too: switching to Fade changes how
// alpha is used, not its value.
TEST(ChangeRenderModeTest, LeavesTheRestOfTheMaterialAlone) {
  Material m;
  m.color = {0.2f, 0.4f, 0.6f, 0.8f};
  m.EnableKeyword("_EMISSION");
  m.SetFloat("_Glossiness", 0.7f);
  m.SetInt("_Cull", 2);
  ShaderExtensionMethods::ChangeRenderMode(m, Mode::Fade);
  EXPECT_EQ(m.color, (engine::Color{0.2f, 0.4f, 0.6f, 0.8f}));
  EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(m.GetFloat("_Glossiness"), 0.7f);
  EXPECT_EQ(m.GetInt("_Cull"), 2);
  EXPECT_EQ(m.Keywords().size(), 2u);  // _EMISSION and _ALPHABLEND_ON
}

TEST(ChangeRenderModeTest, AValueOutsideTheFourModesChangesNothing) {
  engine::LogCapture log;
  // The cast lets integers with no matching enumerator reach the switch. 4 and -1 sit just outside
  // the table's 0 to 3.
  for (int bad : {4, -1, 99}) {
    Material m;
    // Starts from Transparent, not from a fresh material, so a fallback to Opaque would show up as
    // a change.
    ShaderExtensionMethods::ChangeRenderMode(m, Mode::Transparent);
    // A copy by value; the later call on m must not reach it, or the comparisons below would prove
    // nothing.
    const Material before = m;
    ShaderExtensionMethods::ChangeRenderMode(m, static_cast<Mode>(bad));
    EXPECT_EQ(m.Floats(), before.Floats());
    EXPECT_EQ(m.Ints(), before.Ints());
    EXPECT_EQ(m.Keywords(), before.Keywords());
    EXPECT_EQ(m.renderQueue, before.renderQueue);
  }
  // One warning for each of the three bad values; the valid switches to Transparent in the same
  // loop must add none.
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 3u);
}

TEST(AlphaSetterTest, MaterialsClampBelowAtZeroSpritesDoNot) {
  struct Case {
    float alpha;
    float material;
    float sprite;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case& c : {Case{0.5f, 0.5f, 0.5f}, Case{-0.5f, 0, -0.5f}, Case{1.5f, 1.5f, 1.5f}, Case{0, 0, 0}}) {
    SCOPED_TRACE(c.alpha);
    Material m;
    m.color = {0.1f, 0.2f, 0.3f, 1};
    MaterialExtensionMethods::SetAlpha(m, c.alpha);
    EXPECT_EQ(m.color, (engine::Color{0.1f, 0.2f, 0.3f, c.material}));

    engine::SpriteRenderer sprite;
    sprite.color = {0.1f, 0.2f, 0.3f, 1};
    RendererExtensionMethods::SetAlpha(sprite, c.alpha);
    EXPECT_EQ(sprite.color, (engine::Color{0.1f, 0.2f, 0.3f, c.sprite}));
  }
  Material m;
  // Tested apart from the table because NaN never equals itself, so an expected value of NaN could
  // not be checked with EXPECT_EQ. The material ends at 0, so its clamp must keep only values that
  // compare greater than 0.
  MaterialExtensionMethods::SetAlpha(m, nan);
  EXPECT_EQ(m.color.a, 0.0f) << "NaN is not larger than 0";
}

// Gives each test a new scene with one camera at the origin looking along +z. Near and far planes
// are fixed at 0.3 and 100, so the tests can work out the frustum's edges by hand.
class RenderHelpersTest : public EngineTest {
 protected:
  RenderHelpersTest() {
    engine->NewEmptyScene();
    engine::SceneObject* o = Scene().CreateObject("Camera");
    camera = o->AddComponent<engine::Camera>();
    camera->aspectOverride = 1;  // fov 60 both ways: the frustum's sides slope at tan 30 = 0.577
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 100;
  }
  // Places a box one unit wide before scaling, so at scale 1 it reaches 0.5 to each side of at.
  // Every call adds another object and earlier ones stay in the scene.
  engine::MeshRenderer* Cube(const Vec3& at, const Vec3& scale = Vec3(1), const Vec3& euler = Vec3(0)) {
    engine::SceneObject* o = Scene().CreateObject("Cube");
    o->GetTransform().SetPosition(at);
    o->GetTransform().SetEulerAngles(euler);
    o->GetTransform().SetLocalScale(scale);
    return o->AddComponent<engine::MeshRenderer>();
  }
  engine::Camera* camera = nullptr;
};

// The sides are judged by the box, not its centre: at x = 6.2 the box starts at 5.7 and meets the
// frustum, at x = 7 it starts at 6.5 and misses. Scaled to 3 it starts at 5.5 and is visible;
// turned by 90 degrees it starts at 6.95 and is not. The box around the camera has no corner
// inside the frustum, so testing corners alone would miss it.
TEST_F(RenderHelpersTest, VisibleWhenTheWorldBoxMeetsTheFrustum) {
  struct Case {
    const char* what;
    Vec3 at;
    Vec3 scale;
    Vec3 euler;
    bool visible;
  };
  // At z = 10 the frustum reaches 5.77 to each side.
  const Case cases[] = {
      {"straight ahead", Vec3(0, 0, 10), Vec3(1), Vec3(0), true},
      {"behind the camera", Vec3(0, 0, -10), Vec3(1), Vec3(0), false},
      {"nearer than the near plane", Vec3(0, 0, 0.1f), Vec3(0.2f), Vec3(0), false},
      {"past the far plane", Vec3(0, 0, 101), Vec3(1), Vec3(0), false},
      {"across the far plane", Vec3(0, 0, 100.2f), Vec3(1), Vec3(0), true},
      {"beside the frustum", Vec3(7, 0, 10), Vec3(1), Vec3(0), false},
      {"crossing the right side", Vec3(6.2f, 0, 10), Vec3(1), Vec3(0), true},
      {"above the frustum", Vec3(0, 7, 10), Vec3(1), Vec3(0), false},
      // The world box follows the object's scale and turn.
      {"beside, but wide", Vec3(7, 0, 10), Vec3(3, 1, 0.1f), Vec3(0), true},
      {"beside, wide but turned edge-on", Vec3(7, 0, 10), Vec3(3, 1, 0.1f), Vec3(0, 90, 0), false},
      {"around the camera", Vec3(0), Vec3(1000), Vec3(0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cubes of earlier cases are still in the scene, but the answer concerns only the renderer
    // passed in.
    EXPECT_EQ(RendererExtensionMethods::IsVisibleFrom(*Cube(c.at, c.scale, c.euler), *camera), c.visible);
  }
}

// Changes the camera and the objects between calls without running a frame, so the helper must use
// their current state each time.
TEST_F(RenderHelpersTest, FollowsTheCameraAndTheRendererKind) {
  engine::MeshRenderer* cube = Cube(Vec3(0, 0, 10));
  EXPECT_TRUE(RendererExtensionMethods::IsVisibleFrom(*cube, *camera));
  camera->GetTransform().SetEulerAngles(Vec3(0, 180, 0));  // now looking along -z
  EXPECT_FALSE(RendererExtensionMethods::IsVisibleFrom(*cube, *camera));
  camera->GetTransform().SetEulerAngles(Vec3(0));
  camera->orthographic = true;
  camera->orthographicSize = 5;
  // At depth 50 the perspective frustum would reach about 28.9 to each side. The refusal at x =
  // 5.6, where the box starts at 5.1, therefore shows that the orthographic half width of 5 is in
  // use.
  cube->GetTransform().SetPosition(Vec3(5.4f, 0, 50));  // the box's edge at 4.9, inside the 5 half width
  EXPECT_TRUE(RendererExtensionMethods::IsVisibleFrom(*cube, *camera));
  cube->GetTransform().SetPosition(Vec3(5.6f, 0, 50));
  EXPECT_FALSE(RendererExtensionMethods::IsVisibleFrom(*cube, *camera));

  // A sprite is a flat box of its size.
  camera->orthographic = false;
  engine::SceneObject* o = Scene().CreateObject("Sprite");
  o->GetTransform().SetPosition(Vec3(6.5f, 0, 10));
  auto* sprite = o->AddComponent<engine::SpriteRenderer>();
  sprite->size = engine::Vec2(1, 1);
  // Width 1 puts the left edge at 6.0, outside the 5.77 reached at z = 10; width 2 puts it at 5.5,
  // inside.
  EXPECT_FALSE(RendererExtensionMethods::IsVisibleFrom(*sprite, *camera));
  sprite->size = engine::Vec2(2, 1);
  EXPECT_TRUE(RendererExtensionMethods::IsVisibleFrom(*sprite, *camera));
}

// The helpers work on whichever material they are handed: a renderer's own copy keeps the
// change to itself; the shared one shows it on every renderer still sharing it.
TEST_F(RenderHelpersTest, OwnCopyAndSharedMaterial) {
  auto shared = std::make_shared<Material>();
  engine::MeshRenderer* a = Cube(Vec3(0, 0, 10));
  engine::MeshRenderer* b = Cube(Vec3(1, 0, 10));
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);

  // The first GetMaterial gives a its own copy, and the next call must return that same copy, or
  // the mode and the alpha would end up on different materials.
  ShaderExtensionMethods::ChangeRenderMode(a->GetMaterial(), Mode::Fade);
  MaterialExtensionMethods::SetAlpha(a->GetMaterial(), 0.25f);
  EXPECT_EQ(a->DrawMaterial()->renderQueue, 3000);
  EXPECT_EQ(a->DrawMaterial()->color.a, 0.25f);
  EXPECT_EQ(shared->renderQueue, -1);
  EXPECT_EQ(b->DrawMaterial()->color.a, 1.0f);

  // Changes the shared object itself, which b still draws with; a left it at its first GetMaterial
  // and keeps 3000.
  ShaderExtensionMethods::ChangeRenderMode(*b->GetSharedMaterial(), Mode::Cutout);
  EXPECT_EQ(b->DrawMaterial()->renderQueue, 2450);
  EXPECT_EQ(a->DrawMaterial()->renderQueue, 3000) << "a draws with its own copy now";
}

}  // namespace
