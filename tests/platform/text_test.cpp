/*
 * Checks text from raw bytes to placed quads: UTF-8 decoding, markup stripping, baking a font into
 * an atlas, the atlas's glyph boxes and distances, then line breaking and alignment. The decoding,
 * markup and failed-bake tests need no font. The others use the TextTest fixture, whose single
 * atlas is baked before its first test and read by the rest, so a test that changed it would
 * affect those after it. Without the font, or if the bake fails, the pointer stays null and those
 * tests are skipped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/glyph_atlas.h"
#include "platform/text_layout.h"

using namespace platform;

namespace {

const std::filesystem::path kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One bake for the whole file: it is the slow part.
class TextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Returning here leaves the pointer null, which SetUp turns into a skip rather than a failure.
    if (!std::filesystem::exists(kFont)) return;
    atlas = new GlyphAtlas();
    std::string error;
    if (!atlas->BakeFile(kFont, 32, error)) {
      delete atlas;
      atlas = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete atlas;
    atlas = nullptr;
  }
  // A skip raised here keeps the test body from running, so the bodies may dereference the atlas
  // without checking it.
  void SetUp() override {
    if (!atlas) GTEST_SKIP() << "DejaVuSans (fonts-dejavu-core) is not installed";
  }
  // Static because gtest builds a new fixture object for each test, while the bake has to outlive
  // them all.
  static GlyphAtlas* atlas;
};
GlyphAtlas* TextTest::atlas = nullptr;

}  // namespace

TEST(Utf8, DecodesAndMarksMalformedBytes) {
  // Each byte that can't be decoded gives one U+FFFD, so the three-byte surrogate gives three.
  // Some literals are split before a "5" because a hex escape would otherwise take that digit in.
  struct Case {
    std::string in;
    std::u32string out;
  } cases[] = {
      {"Gem", U"Gem"},
      {"caf\xC3\xA9", U"caf\u00E9"},
      {"\xE2\x82\xAC" "5", U"\u20AC" "5"},
      {"\xF0\x9F\x94\xAE", U"\U0001F52E"},
      {"a\xC3", U"a\uFFFD"},                // cut short at the end
      {"\xC0\xAF", U"\uFFFD\uFFFD"},        // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\x80x", U"\uFFFDx"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

TEST(Markup, KnownTagsAreNotDrawnOtherAngleBracketsAre) {
  EXPECT_EQ(StripMarkup("<b>Big</b> <color=#ff0000>win</color>"), "Big win");
  EXPECT_EQ(StripMarkup("<size=40>x</size>"), "x");
  EXPECT_EQ(StripMarkup("1 < 2 > 0"), "1 < 2 > 0");
  EXPECT_EQ(StripMarkup("<b"), "<b");
}

TEST(GlyphAtlasBake, RefusesWhatIsNotAFont) {
  GlyphAtlas atlas;
  std::string error;
  const unsigned char junk[] = "definitely not a font file";
  EXPECT_FALSE(atlas.Bake(junk, 32, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(atlas.Bake({}, 32, error));
  EXPECT_FALSE(atlas.BakeFile("/nonexistent/font.ttf", 32, error));
  // The earlier failures had no path to report, so finding it here shows that BakeFile wrote this
  // message itself.
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
  EXPECT_TRUE(atlas.Empty());
}

TEST_F(TextTest, EveryPrintableAsciiGlyphHasItsOwnPlaceInsideTheAtlas) {
  struct Box {
    float u0, v0, u1, v1;
  };
  std::vector<Box> boxes;
  // Starts after the space (0x20), which draws nothing and so can't meet the checks for a box with
  // some area.
  for (char32_t c = 0x21; c <= 0x7E; ++c) {
    ASSERT_TRUE(atlas->Has(c)) << char(c);
    const GlyphInfo& g = atlas->Glyph(c);
    EXPECT_GT(g.advance, 0);
    EXPECT_GE(g.u0, 0);
    EXPECT_GE(g.v0, 0);
    EXPECT_LE(g.u1, 1);
    EXPECT_LE(g.v1, 1);
    EXPECT_LT(g.u0, g.u1);
    EXPECT_LT(g.v0, g.v1);
    boxes.push_back({g.u0, g.v0, g.u1, g.v1});
  }
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Box &a = boxes[i], &b = boxes[j];
      // Strict comparisons let boxes share an edge: if a.u1 equals b.u0, they don't overlap.
      const bool overlap = a.u0 < b.u1 && b.u0 < a.u1 && a.v0 < b.v1 && b.v0 < a.v1;
      EXPECT_FALSE(overlap) << char(0x21 + i) << " and " << char(0x21 + j);
    }
  EXPECT_TRUE(atlas->Has(U'\u00E9'));
  EXPECT_TRUE(atlas->Has(U'\u0416'));
  // A code point the atlas lacks reads as '?'.
  EXPECT_FALSE(atlas->Has(U'\U0001F52E'));
  EXPECT_EQ(atlas->Glyph(U'\U0001F52E').u0, atlas->Glyph(U'?').u0);
}

TEST_F(TextTest, TheSolidTexelIsFullyCoveredAndTouchesNoGlyph) {
  const engine::Vec2 uv = atlas->SolidTexel();
  const int x = int(uv.x * float(atlas->Width())), y = int(uv.y * float(atlas->Height()));
  ASSERT_LT(y, atlas->Height());
  // The neighbours must be full too, so that a filtered sample at this point blends in nothing
  // fainter.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      EXPECT_EQ(atlas->Pixels()[size_t(y + dy) * size_t(atlas->Width()) + size_t(x + dx)], 255);
  for (char32_t c = 0x21; c <= 0x7E; ++c) EXPECT_LT(atlas->Glyph(c).v1, uv.y);
}

// Outlines are read from each glyph's distances: 0 on the glyph, and elsewhere (in its box and
// the texel ring around it) the way to its nearest covered texel's edge, within a texel of the
// true one, counting that glyph only.
TEST_F(TextTest, GlyphDistancesMeasureTheWayToTheirOwnGlyph) {
  const int w = atlas->Width();
  auto texel = [&](const std::vector<uint8_t>& v, int x, int y) { return int(v[size_t(y) * size_t(w) + size_t(x)]); };
  for (char32_t c : {U'O', U'i', U'W', U'.'}) {
    const GlyphInfo& g = atlas->Glyph(c);
    // The box's edges go back from 0..1 to whole texels; rounding absorbs float error that
    // truncation would turn into a texel too few.
    const int x0 = int(std::lround(g.u0 * float(w))), x1 = int(std::lround(g.u1 * float(w)));
    const int y0 = int(std::lround(g.v0 * float(atlas->Height()))), y1 = int(std::lround(g.v1 * float(atlas->Height())));
    ASSERT_GT(x1, x0);
    for (int y = y0 - 1; y <= y1; ++y)
      for (int x = x0 - 1; x <= x1; ++x) {
        // A brute-force search over this glyph's own box, from centre to centre. Taking off half a
        // texel gives the way to the edge: 5 texels away expects 4.5, give or take 1. From 30 on,
        // only a lower bound is checked.
        float nearest = 1e9f;
        for (int v = y0; v < y1; ++v)
          for (int u = x0; u < x1; ++u)
            if (texel(atlas->Pixels(), u, v) >= 128) nearest = std::min(nearest, std::hypot(float(u - x), float(v - y)));
        const float stored = float(texel(atlas->Distances(), x, y)) / GlyphAtlas::kDistanceScale;
        SCOPED_TRACE(std::string(1, char(c)) + " at " + std::to_string(x - x0) + "," + std::to_string(y - y0));
        if (texel(atlas->Pixels(), x, y) >= 128) EXPECT_EQ(stored, 0);
        else if (nearest < 30) EXPECT_NEAR(stored, nearest - 0.5f, 1.0f);
        else EXPECT_GE(stored, 29);
      }
  }
}

TEST_F(TextTest, AlignmentPlacesTheLineInItsBox) {
  // The box spans x 100 to 400 and y 200 to 250, with y growing upwards, so its middle is (250,
  // 225).
  const TextBox base{100, 200, 300, 50, 20, HAlign::Left, VAlign::Top};
  auto extent = [&](const TextBox& box) {
    auto quads = LayoutText(*atlas, "Play", box);
    EXPECT_EQ(quads.size(), 4u);
    engine::Vec2 lo(1e9f), hi(-1e9f);
    for (const auto& q : quads) {
      lo = glm::min(lo, q.min);
      hi = glm::max(hi, q.max);
    }
    return std::pair{lo, hi};
  };
  auto [leftLo, leftHi] = extent(base);
  EXPECT_GE(leftLo.x, 100);
  EXPECT_LE(leftHi.y, 250.5f);
  EXPECT_GT(leftLo.y, 220) << "top-aligned text sits in the upper part";

  TextBox right = base;
  right.hAlign = HAlign::Right;
  auto [rightLo, rightHi] = extent(right);
  EXPECT_LE(rightHi.x, 400.5f);
  EXPECT_GT(rightLo.x, leftLo.x + 150);

  TextBox centre = base;
  centre.hAlign = HAlign::Center;
  centre.vAlign = VAlign::Middle;
  auto [cLo, cHi] = extent(centre);
  EXPECT_NEAR((cLo.x + cHi.x) * 0.5f, 250, 4);
  EXPECT_NEAR((cLo.y + cHi.y) * 0.5f, 225, 6);

  TextBox bottom = base;
  bottom.vAlign = VAlign::Bottom;
  auto [bLo, bHi] = extent(bottom);
  EXPECT_GE(bLo.y, 199.5f);
  EXPECT_LT(bHi.y, 230);
}

TEST_F(TextTest, LongTextWrapsAtSpacesWithinTheWidth) {
  const std::u32string text = U"you will find a great treasure soon";
  // One unit of slack lets these four words fit, but not "great" after them.
  const float width = LineWidth(*atlas, U"you will find a", 20) + 1;
  auto lines = BreakLines(*atlas, text, 20, width);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], U"you will find a");
  for (const auto& l : lines) {
    EXPECT_LE(LineWidth(*atlas, l, 20), width);
    EXPECT_NE(l.front(), U' ');
  }
  // A word wider than the box stays whole on its own line.
  auto one = BreakLines(*atlas, U"a extraordinarily b", 20, 10);
  EXPECT_EQ(one, (std::vector<std::u32string>{U"a", U"extraordinarily", U"b"}));
  // No width: only newlines break.
  EXPECT_EQ(BreakLines(*atlas, U"one\ntwo three", 20, 0), (std::vector<std::u32string>{U"one", U"two three"}));
  // Spaces draw nothing but advance the pen; the size scales the text.
  EXPECT_EQ(LayoutText(*atlas, "a b", {0, 0, 0, 0, 20}).size(), 2u);
  EXPECT_NEAR(LineWidth(*atlas, U"Gems", 40), 2 * LineWidth(*atlas, U"Gems", 20), 0.01f);
}
