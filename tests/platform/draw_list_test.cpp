#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/gui/gui.h"
#include "engine/registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/sdl/dev_overlay.h"
#include "platform/draw_list.h"
#include "platform/paused_cover.h"
#include "platform/png_file.h"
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

  // One quad per glyph, grown by its outline (a width, 6% of the size) and its shadow below.
  const Extent label = Bounds(list, white);
  EXPECT_EQ(label.count, 4u * 6u);
  EXPECT_GT(label.lo.x, 170);
  EXPECT_LT(label.hi.x, 370);
  EXPECT_NEAR((label.lo.y + label.hi.y) * 0.5f, 480, 8);
  const float reach = 2.4f * 30 * 0.06f;
  EXPECT_LT(label.hi.y - label.lo.y - reach, 30.5f) << "a 60-unit font on a half-scale canvas is at most 30 pixels";
  for (const Vertex2D& v : list.overlay) {
    if (v.color == white) {
      EXPECT_EQ(v.mode, platform::OverlayMode::Outlined) << "light text is outlined";
    }
  }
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

// A panel's shadow falls below it. Under an opaque panel only the strip that shows is drawn,
// its top along the panel's straight sides; under a see-through one, all of it.
TEST_F(DrawListTest, ShadowsAreDrawnOnlyWhereTheyShow) {
  const Color shade{0.1f, 0.05f, 0.2f, 0.22f};
  const Extent opaque = Bounds(platform::BuildDrawList(*engine, atlas, 540, 960), shade);
  ASSERT_GT(opaque.count, 0u);
  const float radius = std::min(100 * 0.22f, 36.0f), drop = 100 * 0.05f;
  EXPECT_NEAR(opaque.lo.y, 430 - drop, 0.01f);
  EXPECT_NEAR(opaque.lo.x, 170, 0.01f);
  EXPECT_NEAR(opaque.hi.x, 370, 0.01f);
  EXPECT_GT(opaque.hi.y, 430 + radius) << "the strip reaches up past the panel's lower corners";
  EXPECT_LT(opaque.hi.y, 530 - radius) << "and stops under its straight sides";

  image->color = {1, 0, 0, 0.8f};
  const Extent glass = Bounds(platform::BuildDrawList(*engine, atlas, 540, 960), Color{0.1f, 0.05f, 0.2f, 0.22f * 0.8f});
  EXPECT_NEAR(glass.lo.y, 430 - drop, 0.01f);
  EXPECT_NEAR(glass.hi.y, 530 - drop, 0.01f);
}

// A panel wholly under an opaque picture on a child (a card's face under its back, whose round
// corners are see-through but lie outside the face's rounder ones) is not drawn; a picture that
// leaves part of it, or lets it show through, leaves it drawn.
TEST_F(DrawListTest, APanelUnderAnOpaquePictureIsNotDrawn) {
  // A card's back: 60 x 96 texels, see-through only in round corners of 8 texels.
  auto back = [](uint8_t alpha) {
    platform::Picture p{60, 96, std::vector<uint8_t>(60 * 96 * 4, 200)};
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const float cx = std::clamp(float(x) + 0.5f, 8.0f, 52.0f), cy = std::clamp(float(y) + 0.5f, 8.0f, 88.0f);
        const bool corner = glm::length(Vec2(float(x) + 0.5f - cx, float(y) + 0.5f - cy)) > 8;
        p.rgba[size_t(y * p.width + x) * 4 + 3] = corner ? 0 : alpha;
      }
    return p;
  };
  std::filesystem::create_directories(assets / "textures");
  ASSERT_TRUE(platform::WritePng(assets / "textures" / "back.png", back(255)));
  ASSERT_TRUE(platform::WritePng(assets / "textures" / "glass.png", back(128)));
  auto* panel = static_cast<RectTransform*>(&image->GetTransform());
  panel->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 480});
  text->text.clear();
  SceneObject* cover = Scene().CreateObject("Back", &image->GetSceneObject(), &Registry::Of<RectTransform>());
  auto* coverRect = static_cast<RectTransform*>(&cover->GetTransform());
  auto* picture = cover->AddComponent<Image>();
  picture->sprite = "back";
  struct Case {
    const char* what;
    Vec2 size;
    const char* sprite;
    float alpha;
    bool panelDrawn;
  } cases[] = {
      {"covered", {300, 480}, "back", 1, false},
      {"half covered", {300, 240}, "back", 1, true},
      {"see-through picture", {300, 480}, "glass", 1, true},
      {"tinted see-through", {300, 480}, "back", 0.9f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    coverRect->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, c.size);
    picture->sprite = c.sprite;
    picture->color = {1, 1, 1, c.alpha};
    Frames(1);
    const FrameDrawList list = platform::BuildDrawList(*engine, atlas, 540, 960);
    EXPECT_EQ(Bounds(list, red).count > 0, c.panelDrawn);
    EXPECT_GT(Bounds(list, Color{0.1f, 0.05f, 0.2f, 0.22f}).count, 0u) << "its shadow still falls below";
    EXPECT_FALSE(list.overlayBatches.empty()) << "the picture is drawn";
  }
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

// A rounded panel is a few big triangles and small corner fans, which tile it: a see-through
// panel must cover each of its pixels once (an overlap would show darker), out to its rounded
// outline. A clear panel, or one wholly off the frame (slid out of view), adds nothing.
TEST(RoundedRectTest, TilesThePanelOnceAndSkipsWhatCannotShow) {
  platform::GlyphAtlas atlas;
  FrameDrawList list;
  list.width = 540;
  list.height = 960;
  const Color glass{1, 1, 1, 0.5f};
  const Vec2 lo{100, 200}, hi{260, 260};
  const float radius = 20;
  list.AddRoundedRect(atlas, lo, hi, radius, glass);
  ASSERT_FALSE(list.overlay.empty());
  // The rasterizer visits each triangle's bounding box: a fan of slivers across the panel
  // makes it visit the panel many times over.
  float boxes = 0;
  for (size_t t = 0; t + 2 < list.overlay.size(); t += 3) {
    const Vec2 a = list.overlay[t].position, b = list.overlay[t + 1].position, c = list.overlay[t + 2].position;
    const Vec2 size = glm::max(glm::max(a, b), c) - glm::min(glm::min(a, b), c);
    boxes += size.x * size.y;
  }
  EXPECT_LT(boxes, 2.5f * (hi.x - lo.x) * (hi.y - lo.y));
  auto inside = [](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    auto side = [&](Vec2 u, Vec2 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
    const float e0 = side(a, b), e1 = side(b, c), e2 = side(c, a);
    return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
  };
  int twice = 0, missed = 0, outside = 0;
  // Samples off the half-pixel grid, so that none lies on an edge two triangles share.
  for (float y = lo.y + 0.137f; y < hi.y; y += 0.5f)
    for (float x = lo.x + 0.311f; x < hi.x; x += 0.5f) {
      int covered = 0;
      for (size_t t = 0; t + 2 < list.overlay.size(); t += 3)
        covered += inside({x, y}, list.overlay[t].position, list.overlay[t + 1].position, list.overlay[t + 2].position);
      // Inside the outline: not within a corner's square beyond its arc.
      const float cx = std::clamp(x, lo.x + radius, hi.x - radius), cy = std::clamp(y, lo.y + radius, hi.y - radius);
      const float d = glm::length(Vec2(x - cx, y - cy));
      if (d < radius - 1.5f) {
        missed += covered == 0;
        twice += covered > 1;
      } else if (d > radius + 0.5f) {
        outside += covered > 0;
      }
    }
  EXPECT_EQ(missed, 0);
  EXPECT_EQ(twice, 0);
  EXPECT_EQ(outside, 0);

  const size_t before = list.overlay.size();
  list.AddRoundedRect(atlas, lo, hi, radius, Color{1, 1, 1, 0});
  list.AddRoundedRect(atlas, {-300, 200}, {-20, 260}, radius, glass);
  list.AddRoundedRect(atlas, {100, 1000}, {260, 1100}, radius, glass);
  EXPECT_EQ(list.overlay.size(), before);
}

// A label squeezed sideways (a banner widening from nothing) keeps its lines: it is laid out at
// its own width and drawn narrower about its middle, never wrapped anew.
TEST_F(DrawListTest, ASqueezedLabelKeepsItsLinesAndNarrowsAboutItsMiddle) {
  text->text = "Love is closer";
  text->fontSize = 40;
  const Extent full = Bounds(platform::BuildDrawList(*engine, atlas, 540, 960), white);
  ASSERT_GT(full.count, 0u);
  text->GetSceneObject().Parent()->GetTransform().SetLocalScale({0.25f, 1, 1});
  const Extent squeezed = Bounds(platform::BuildDrawList(*engine, atlas, 540, 960), white);
  EXPECT_EQ(squeezed.count, full.count) << "every glyph still drawn";
  EXPECT_NEAR(squeezed.lo.y, full.lo.y, 0.01f) << "one line, as before";
  EXPECT_NEAR(squeezed.hi.y, full.hi.y, 0.01f);
  EXPECT_NEAR(squeezed.hi.x - squeezed.lo.x, (full.hi.x - full.lo.x) * 0.25f, 0.5f);
  EXPECT_NEAR((squeezed.lo.x + squeezed.hi.x) * 0.5f, (full.lo.x + full.hi.x) * 0.5f, 1.0f);
  text->GetSceneObject().Parent()->GetTransform().SetLocalScale({0, 1, 1});
  EXPECT_EQ(Bounds(platform::BuildDrawList(*engine, atlas, 540, 960), white).count, 0u) << "no width, no text";
}

// A paused window shows its last frame dimmed, with "Paused" over everything in its middle.
TEST_F(DrawListTest, APausedFrameIsDimmedAndSaysPaused) {
  FrameDrawList list = platform::BuildDrawList(*engine, atlas, 540, 960);
  const size_t frame = list.overlay.size();
  platform::AddPausedCover(list, atlas);
  ASSERT_GT(list.overlay.size(), frame + 6);
  // The dimming: one see-through quad over the whole frame, then the word's glyphs.
  Extent dim;
  size_t glyphs = 0;
  Extent word;
  for (size_t i = frame; i < list.overlay.size(); ++i) {
    const Vertex2D& v = list.overlay[i];
    if (v.mode == platform::OverlayMode::Solid) {
      dim.lo = glm::min(dim.lo, v.position);
      dim.hi = glm::max(dim.hi, v.position);
      EXPECT_GT(v.color.a, 0.3f);
      EXPECT_LT(v.color.a, 0.9f) << "the frame still shows through";
    } else {
      ++glyphs;
      word.lo = glm::min(word.lo, v.position);
      word.hi = glm::max(word.hi, v.position);
    }
  }
  EXPECT_EQ(dim.lo, Vec2(0, 0));
  EXPECT_EQ(dim.hi, Vec2(540, 960));
  EXPECT_EQ(glyphs, platform::kPausedText.size() * 6);
  EXPECT_NEAR((word.lo.x + word.hi.x) * 0.5f, 270, 6);
  EXPECT_NEAR((word.lo.y + word.hi.y) * 0.5f, 480, 12);
}
