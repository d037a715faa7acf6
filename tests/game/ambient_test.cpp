// The scenery effects and the gradient asset.
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/value_codec.h"
#include "game/gradient_object.h"
#include "game/round_mesh.h"
#include "game/waves_animator.h"
#include "tests/game/fortune_fixture.h"

using game::GradientObject;
using game::RoundMesh;
using game::RoundMeshV2;

namespace game_test {
namespace {

// Adds nothing to FortuneTest; it only groups the scenery tests under their own name.
class AmbientTest : public FortuneTest {};

TEST_F(AmbientTest, TheWaterBobsAndItsOwnMaterialsTilingDrifts) {
  LoadScene(R"({"name":"Water","transform":{"position":[0,2,0]},
      "components":[{"type":"MeshRenderer","settings":{"mesh":"plane","material":{"mainTextureScale":[1,1]}}},
                    {"type":"WavesAnimator"}]},
    {"name":"Other","components":[{"type":"MeshRenderer","settings":{"mesh":"plane"}}]})");
  auto& water = Get<engine::MeshRenderer>("Water");
  // Both start at the height given in the scene, so lowest stays at 2 unless the water dips below
  // its starting point.
  float highest = 2.0f, lowest = 2.0f;
  for (int f = 0; f < 1000; ++f) {
    Frames(1);
    const float y = Object("Water").GetTransform().Position().y;
    highest = std::max(highest, y);
    lowest = std::min(lowest, y);
  }
  // 1000 frames of drift, per frame rather than per second.
  EXPECT_NEAR(water.GetMaterial().mainTextureScale.x, 4.91f, 1e-4f);
  // Both axes start at 1, so the drift averages 0.00391 a frame on x and 0.00449 on y. The
  // tolerance is wider here than for x.
  EXPECT_NEAR(water.GetMaterial().mainTextureScale.y, 5.49f, 1e-3f);
  EXPECT_TRUE(water.HasOwnMaterial());
  // The shared material keeps its tiling, so the drift goes to the renderer's own copy and cannot
  // show on other users of the shared one.
  EXPECT_EQ(water.GetSharedMaterial()->mainTextureScale, Vec2(1, 1));
  // Up by 0.25 over 2.5 s and back, for ever: 16.7 s covers more than three legs.
  EXPECT_NEAR(highest, 2.25f, 1e-3f);
  EXPECT_NEAR(lowest, 2.0f, 1e-3f);
  // The water is back at the bottom at 15 s, so the last frame, at about 16.7 s, falls on the way
  // up.
  EXPECT_GT(Object("Water").GetTransform().Position().y, 2.0f);
}

TEST_F(AmbientTest, TheBendingComponentsWriteTheirParametersWithWZero) {
  LoadScene(R"({"name":"World","children":[{"name":"Centre","transform":{"position":[3,-4,5]}}]},
    {"name":"Bend","transform":{"position":[10,10,10]},"components":[
      {"type":"RoundMesh","settings":{"Center":"/World/Centre","Power":0.002,"Direction":[0,1,2],
                                      "Material":{"name":"World"}}},
      {"type":"RoundMeshV2","settings":{"Center":"/World/Centre","Power":0.5,"Offset":12,"Material":{"name":"V2"}}}]})");
  // The centre's world position becomes (103, 96, 105), yet the checks below still expect its
  // local (3, -4, 5).
  Object("World").GetTransform().SetPosition(Vec3(100, 100, 100));  // only the local position counts
  Frames(1);
  // This reference is kept across the second frame, so the last check also requires the component
  // to go on writing to the same material.
  const engine::Material& m = *Get<RoundMesh>("Bend").Material;
  EXPECT_EQ(m.GetVector("_Center"), engine::Vec4(3, -4, 5, 0));
  EXPECT_EQ(m.GetVector("_Direction"), engine::Vec4(0, 1, 2, 0));
  EXPECT_EQ(m.GetFloat("_Power"), 0.002f);
  const engine::Material& v2 = *Get<RoundMeshV2>("Bend").Material;
  EXPECT_EQ(v2.GetVector("_Center"), engine::Vec4(3, -4, 5, 0));
  EXPECT_EQ(v2.GetFloat("_Power"), 0.5f);
  EXPECT_EQ(v2.GetFloat("_Offset"), 12.0f);
  // RoundMeshV2 writes an offset and must not add a direction. Each component has its own
  // material, so a value from RoundMesh cannot appear here by accident.
  EXPECT_FALSE(v2.HasVector("_Direction"));
  // Every frame: a moved centre shows at the next one.
  Object("World/Centre").GetTransform().SetLocalPosition(Vec3(1, 1, 1));
  Frames(1);
  EXPECT_EQ(m.GetVector("_Center"), engine::Vec4(1, 1, 1, 0));
}

TEST_F(AmbientTest, TheEdgeMarkerFollowsTheFill) {
  // The marker starts with anchors and an offset that differ from what the script should write, so
  // the checks cannot pass on the loaded values. No setting names Edge; the component on Bar
  // reaches its child by itself.
  LoadScene(R"({"name":"Canvas","transform":{"type":"RectTransform"},"components":[{"type":"Canvas"}],"children":[
    {"name":"Bar","transform":{"type":"RectTransform"},
     "components":[{"type":"Image","settings":{"type":3,"fillAmount":0.5}},{"type":"NewBehaviourScript"}],
     "children":[{"name":"Edge","transform":{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0.1,1],
                                            "anchoredPosition":[30,40]}}]}]})");
  Frames(1);
  auto& edge = Get<engine::RectTransform>("Canvas/Bar/Edge");
  // The fill amount goes to both axes of the lower anchor, not just to x.
  EXPECT_EQ(edge.AnchorMin(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(edge.AnchoredPosition(), Vec2(0, 0));
  EXPECT_EQ(edge.AnchorMax(), Vec2(0.1f, 1));  // not touched
  Get<engine::Image>("Canvas/Bar").SetFillAmount(0.25f);
  Frames(1);
  EXPECT_EQ(edge.AnchorMin(), Vec2(0.25f, 0.25f));
}

// Decodes a gradient as if it stood at /settings/sky, which is why the expected error paths start
// there. A DataError is caught, and its text is passed on only when the caller gives a string.
// Text that is not valid JSON throws a different exception, which passes through to the test.
GradientObject LoadGradient(const std::string& text, std::string* error = nullptr) {
  GradientObject g;
  engine::LoadContext ctx;
  try {
    engine::ValueCodec<GradientObject>::Load(g, nlohmann::json::parse(text), ctx, "/settings/sky");
  } catch (const engine::DataError& e) {
    if (error) *error = e.what();
  }
  return g;
}

void ExpectColor(engine::Color c, engine::Color want) {
  EXPECT_NEAR(c.r, want.r, 1e-5f);
  EXPECT_NEAR(c.g, want.g, 1e-5f);
  EXPECT_NEAR(c.b, want.b, 1e-5f);
  EXPECT_NEAR(c.a, want.a, 1e-5f);
}

TEST(GradientObjectTest, ColourAndAlphaKeysEvaluateApart) {
  // Keys out of order are sorted; colour and alpha keys have their own times.
  const GradientObject g = LoadGradient(R"({"gradient":{
      "colorKeys":[{"color":[0,0,1],"time":1},{"color":"#ff0000","time":0},{"color":[0,1,0],"time":0.5}],
      "alphaKeys":[{"alpha":1,"time":0.2},{"alpha":0,"time":0.6}]}})");
  struct Case {
    float t;
    engine::Color want;
  };
  // At 0.25 the colour is halfway from red to green, while alpha has gone 0.05 of the 0.4 between
  // its keys: 1 - 0.125 = 0.875. At 0.5 alpha is 1 - 0.3 / 0.4 = 0.25. Times before the first key
  // or after the last take that key's value, and NaN gives the same result as the start.
  for (const Case c : {Case{-1, {1, 0, 0, 1}}, Case{0, {1, 0, 0, 1}}, Case{0.25f, {0.5f, 0.5f, 0, 0.875f}},
                       Case{0.5f, {0, 1, 0, 0.25f}}, Case{0.75f, {0, 0.5f, 0.5f, 0}}, Case{1, {0, 0, 1, 0}},
                       Case{7, {0, 0, 1, 0}}, Case{std::nanf(""), {1, 0, 0, 1}}}) {
    SCOPED_TRACE(c.t);
    ExpectColor(g.gradient.Evaluate(c.t), c.want);
  }
}

TEST(GradientObjectTest, FixedModeHoldsEachKeyUpToItsTime) {
  const GradientObject g = LoadGradient(R"({"gradient":{"mode":"Fixed",
      "colorKeys":[{"color":[1,0,0],"time":0.3},{"color":[0,1,0],"time":0.6}],"alphaKeys":[{"alpha":0.5,"time":0}]}})");
  ExpectColor(g.gradient.Evaluate(0.1f), {1, 0, 0, 0.5f});
  // A key's own time still belongs to it, so the change to green comes just after 0.3. Past the
  // last key its value holds, as the single alpha key at time 0 shows throughout.
  ExpectColor(g.gradient.Evaluate(0.3f), {1, 0, 0, 0.5f});
  ExpectColor(g.gradient.Evaluate(0.31f), {0, 1, 0, 0.5f});
  ExpectColor(g.gradient.Evaluate(0.9f), {0, 1, 0, 0.5f});
}

TEST(GradientObjectTest, AnEmptyGradientIsOpaqueWhiteAndKeysAtOneTimeDoNotDivideByZero) {
  ExpectColor(GradientObject{}.gradient.Evaluate(0.4f), {1, 1, 1, 1});
  ExpectColor(LoadGradient("{}").gradient.Evaluate(0.4f), {1, 1, 1, 1});
  // With no span between the keys there is nothing to blend. The first one listed holds up to and
  // including 0.5 and the second takes over after it, so sorting must keep the listed order of
  // equal times. Missing alpha keys mean fully opaque.
  const GradientObject g = LoadGradient(R"({"gradient":{"colorKeys":[{"color":[1,0,0],"time":0.5},{"color":[0,0,1],"time":0.5}]}})");
  ExpectColor(g.gradient.Evaluate(0.49f), {1, 0, 0, 1});
  ExpectColor(g.gradient.Evaluate(0.5f), {1, 0, 0, 1});
  ExpectColor(g.gradient.Evaluate(0.51f), {0, 0, 1, 1});
}

TEST(GradientObjectTest, BadDataNamesItsPath) {
  struct Case {
    const char* text;
    const char* where;
  };
  // The cases cover an unknown mode, values above 1, a missing colour, a malformed colour,
  // misspelt keys at two depths and a value that is not an object. A missing field is reported
  // under the path it would have had, and an unknown key under its own name.
  for (const Case c : {Case{R"({"gradient":{"mode":"Smooth"}})", "/settings/sky/gradient/mode"},
                       Case{R"({"gradient":{"colorKeys":[{"color":[1,0,0],"time":1.5}]}})", "/settings/sky/gradient/colorKeys/0/time"},
                       Case{R"({"gradient":{"alphaKeys":[{"alpha":2}]}})", "/settings/sky/gradient/alphaKeys/0/alpha"},
                       Case{R"({"gradient":{"colorKeys":[{"time":0}]}})", "/settings/sky/gradient/colorKeys/0/color"},
                       Case{R"({"gradient":{"colorKeys":[{"color":"#12","time":0}]}})", "/settings/sky/gradient/colorKeys/0/color"},
                       Case{R"({"gradient":{"colourKeys":[]}})", "/settings/sky/gradient/colourKeys"},
                       Case{R"({"grad":{}})", "/settings/sky/grad"}, Case{"[1]", "/settings/sky"}}) {
    // Fresh for each case, so a load that wrongly succeeds leaves it empty and fails the
    // comparison.
    std::string error;
    LoadGradient(c.text, &error);
    // The message starts with the path, followed by a colon, so the text before the first colon
    // must match exactly.
    EXPECT_EQ(error.substr(0, error.find(':')), c.where) << c.text << " -> " << error;
  }
}

}  // namespace
}  // namespace game_test
