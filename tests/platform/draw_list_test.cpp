#include <gtest/gtest.h>

#include <filesystem>

#include "engine/gui/gui.h"
#include "engine/registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/dev_overlay.h"
#include "platform/draw_list.h"
#include "tests/support/test_support.h"

using namespace engine;
using platform::FrameDrawList;
using platform::Vertex2D;

namespace {

const std::filesystem::path kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Extent {
  Vec2 lo{1e9f}, hi{-1e9f};
  size_t count = 0;
};

// The bounds of the overlay vertices of one colour.
Extent Bounds(const FrameDrawList& list, const Color& color) {
  Extent e;
  for (const Vertex2D& v : list.overlay) {
    if (!(v.color == color)) continue;
    e.lo = glm::min(e.lo, v.position);
    e.hi = glm::max(e.hi, v.position);
    ++e.count;
  }
  return e;
}

// A screen canvas at 1080 x 1920 reference (half size on the default 540 x 960 screen) with an
// image 400 x 200 in its middle.
class DrawListTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    std::string error;
    if (!std::filesystem::exists(kFont) || !atlas.BakeFile(kFont, 32, error)) GTEST_SKIP() << "no DejaVu font";
    engine::Scene& scene = engine->NewEmptyScene("Menu");
    const ClassDescriptor* rectType = &Registry::Of<RectTransform>();
    SceneObject* root = scene.CreateObject("Canvas", nullptr, rectType);
    canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {1080, 1920};
    SceneObject* panel = scene.CreateObject("Bar", root, rectType);
    static_cast<RectTransform&>(panel->GetTransform()).SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    image = panel->AddComponent<Image>();
    image->color = red;
    SceneObject* label = scene.CreateObject("Label", panel, rectType);
    static_cast<RectTransform&>(label->GetTransform()).SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    text = label->AddComponent<Text>();
    text->text = "Play";
    text->fontSize = 60;
    text->color = white;
    Frames(1);
  }

  platform::GlyphAtlas atlas;
  Canvas* canvas = nullptr;
  Image* image = nullptr;
  Text* text = nullptr;
  const Color red{1, 0, 0, 1}, white{1, 1, 1, 1};
};

}  // namespace

TEST_F(DrawListTest, ScreenCanvasImagesAndTextLandWhereTheLayoutPutsThem) {
  const FrameDrawList list = platform::BuildDrawList(*engine, atlas, 540, 960);
  const Extent img = Bounds(list, red);
  ASSERT_GT(img.count, 6u) << "a rounded panel, not a bare quad";
  EXPECT_NEAR(img.lo.x, 170, 0.01f);
  EXPECT_NEAR(img.hi.x, 370, 0.01f);
  EXPECT_NEAR(img.lo.y, 430, 0.01f);
  EXPECT_NEAR(img.hi.y, 530, 0.01f);

  const Extent label = Bounds(list, white);
  EXPECT_EQ(label.count, 4u * 6u);
  EXPECT_GT(label.lo.x, 170);
  EXPECT_LT(label.hi.x, 370);
  EXPECT_NEAR((label.lo.y + label.hi.y) * 0.5f, 480, 8);
  EXPECT_LT(label.hi.y - label.lo.y, 30.5f) << "a 60-unit font on a half-scale canvas is at most 30 pixels";
  // The image (its shadow, then itself) is drawn before the label on it.
  size_t firstRed = list.overlay.size(), firstWhite = list.overlay.size();
  for (size_t i = list.overlay.size(); i-- > 0;) {
    if (list.overlay[i].color == red) firstRed = i;
    if (list.overlay[i].color == white) firstWhite = i;
  }
  EXPECT_LT(firstRed, firstWhite);

  // Drawn at another size (a screenshot), the canvas is laid out for that size.
  const FrameDrawList big = platform::BuildDrawList(*engine, atlas, 1080, 1920);
  EXPECT_NEAR(Bounds(big, red).lo.x, 340, 0.01f);
}

TEST_F(DrawListTest, FilledImagesDrawTheirShare) {
  image->type = ImageType::Filled;
  struct Case {
    FillMethod method;
    int origin;
    float fill;
    Vec2 lo, hi;
  } cases[] = {
      {FillMethod::Horizontal, 0, 0.25f, {170, 430}, {220, 530}},
      {FillMethod::Horizontal, 1, 0.25f, {320, 430}, {370, 530}},
      {FillMethod::Vertical, 0, 0.5f, {170, 430}, {370, 480}},
      {FillMethod::Vertical, 1, 0.5f, {170, 480}, {370, 530}},
      // A quarter pie clockwise from the bottom: the lower-left quarter.
      {FillMethod::Radial360, 0, 0.25f, {170, 430}, {270, 480}},
  };
  for (const Case& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->SetFillAmount(c.fill);
    const Extent e = Bounds(platform::BuildDrawList(*engine, atlas, 540, 960), red);
    SCOPED_TRACE(int(c.method) * 10 + c.origin);
    EXPECT_NEAR(e.lo.x, c.lo.x, 0.5f);
    EXPECT_NEAR(e.lo.y, c.lo.y, 0.5f);
    EXPECT_NEAR(e.hi.x, c.hi.x, 0.5f);
    EXPECT_NEAR(e.hi.y, c.hi.y, 0.5f);
  }
  image->SetFillAmount(0);
  EXPECT_EQ(Bounds(platform::BuildDrawList(*engine, atlas, 540, 960), red).count, 0u);
}

TEST_F(DrawListTest, HiddenThingsAreNotDrawn) {
  image->SetEnabled(false);
  text->GetSceneObject().SetActive(false);
  const FrameDrawList list = platform::BuildDrawList(*engine, atlas, 540, 960);
  EXPECT_TRUE(list.overlay.empty());
  image->SetEnabled(true);
  canvas->GetSceneObject().SetActive(false);
  EXPECT_TRUE(platform::BuildDrawList(*engine, atlas, 540, 960).overlay.empty());
}

TEST_F(DrawListTest, GuiLabelsCountFromTheTopAndComeLast) {
  GuiStyle style;
  style.fontSize = 20;
  style.color = {0, 1, 0, 1};
  GuiSystem::Of(*engine)->AddLabel({10, 10, 200, 30}, "fps", style);
  const FrameDrawList list = platform::BuildDrawList(*engine, atlas, 540, 960);
  const Extent e = Bounds(list, style.color);
  ASSERT_GT(e.count, 0u);
  EXPECT_GT(e.lo.y, 920);
  EXPECT_LE(e.hi.y, 950.5f);
  EXPECT_GE(e.lo.x, 10);
  EXPECT_EQ(list.overlay.back().color, style.color);

  // The developer overlay goes through the same list, when shown.
  platform::DevOverlay overlay;
  overlay.AddFrame(0.016f);
  GuiSystem::Of(*engine)->Clear();
  overlay.Submit(*engine);
  EXPECT_TRUE(GuiSystem::Of(*engine)->Labels().empty());
  overlay.SetVisible(true);
  overlay.Submit(*engine);
  ASSERT_EQ(GuiSystem::Of(*engine)->Labels().size(), 1u);
  EXPECT_NE(GuiSystem::Of(*engine)->Labels()[0].text.find("Scene: Menu"), std::string::npos);
}
