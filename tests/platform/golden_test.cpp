// Golden images: a few frames drawn offscreen and compared with committed pictures, with a
// tolerance for the small differences of drivers and rounding. On a mismatch the test writes the
// frame it drew and a difference image beside each other (in $FR_GOLDEN_OUT, else the temporary
// folder's fortune-run-golden) and says where. To bless new pictures after a wanted change:
//
//   FR_BLESS_GOLDENS=1 xvfb-run -a build/debug/tests/platform_tests --gtest_filter='*Golden*'
//
// then look at tests/platform/golden/*.png before committing them. The scenes are made by
// bench/scenes/make-render-scenes. Skipped, saying so, only where no GL context can be had.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/register_types.h"
#include "platform/draw_list.h"
#include "platform/glyph_atlas.h"
#include "platform/png_file.h"
#include "platform/screenshot.h"

namespace {

constexpr int kWidth = 270, kHeight = 480;
const std::filesystem::path kGolden = "tests/platform/golden";

struct Difference {
  double meanAbs = 0;   // mean absolute channel difference, 0..255
  double farShare = 0;  // share of pixels with a channel off by more than kFar
  platform::Picture image;
};
constexpr int kFar = 40;

Difference Compare(const platform::Picture& want, const platform::Picture& got) {
  Difference d;
  d.image = {got.width, got.height, std::vector<uint8_t>(got.rgba.size(), 255)};
  long far = 0;
  double sum = 0;
  for (size_t p = 0; p + 3 < got.rgba.size(); p += 4) {
    int worst = 0;
    for (size_t c = 0; c < 3; ++c) {
      const int delta = std::abs(int(got.rgba[p + c]) - int(want.rgba[p + c]));
      sum += delta;
      worst = std::max(worst, delta);
    }
    far += worst > kFar;
    // Grey where they agree (a faint copy of the frame), red where a pixel is far off.
    const uint8_t grey = uint8_t(200 + got.rgba[p] / 5);
    d.image.rgba[p] = worst > kFar ? 255 : uint8_t(std::min(255, grey - 0));
    d.image.rgba[p + 1] = worst > kFar ? 0 : uint8_t(std::max(0, grey - worst * 4));
    d.image.rgba[p + 2] = worst > kFar ? 0 : uint8_t(std::max(0, grey - worst * 4));
  }
  const double pixels = double(got.rgba.size() / 4);
  d.meanAbs = sum / (pixels * 3);
  d.farShare = double(far) / pixels;
  return d;
}

class GoldenTest : public ::testing::TestWithParam<std::pair<const char*, double>> {};

TEST_P(GoldenTest, TheFrameLooksAsBlessed) {
  const auto [name, at] = GetParam();
  engine::LogCapture quiet;
  engine::RegisterEngineTypes();
  engine::EngineConfig config;
  config.assetsDir = "assets";  // tests run from the source tree
  engine::Engine eng(config);
  eng.GetInput().SetScreenSize(kWidth, kHeight);
  ASSERT_TRUE(eng.LoadSceneNow(kGolden / (std::string(name) + ".json")));
  while (eng.GetTime().time + 1e-9 < at) eng.Frame(1.0f / 60.0f);

  platform::Picture got{kWidth, kHeight, {}};
  std::string error;
  const bool drawn = platform::RenderOffscreen(
      [&](const platform::GlyphAtlas& atlas) { return platform::BuildDrawList(eng, atlas, kWidth, kHeight); }, kWidth,
      kHeight, platform::DefaultFontPath("assets"), got.rgba, error);
  if (!drawn) {
    ASSERT_NE(error.find("no OpenGL context"), std::string::npos) << error;
    GTEST_SKIP() << "no GL context here (" << error << "): run under xvfb-run to compare the golden images";
  }

  const auto golden = kGolden / (std::string(name) + ".png");
  if (const char* bless = std::getenv("FR_BLESS_GOLDENS"); bless && *bless && std::string(bless) != "0") {
    ASSERT_TRUE(platform::WritePng(golden, got));
    GTEST_SKIP() << "blessed " << golden.string();
  }
  platform::Picture want;
  ASSERT_TRUE(platform::ReadPng(golden, want)) << golden.string() << " is missing: bless it (see the top of this file)";
  ASSERT_EQ(want.width, kWidth);
  ASSERT_EQ(want.height, kHeight);
  const Difference d = Compare(want, got);
  // A driver's rounding moves edges by a pixel and colours by a step or two; a real change
  // (a missing mesh, a wrong colour, a moved panel) touches far more.
  if (d.meanAbs > 2.5 || d.farShare > 0.006) {
    const char* env = std::getenv("FR_GOLDEN_OUT");
    const std::filesystem::path out =
        env && *env ? std::filesystem::path(env) : std::filesystem::temp_directory_path() / "fortune-run-golden";
    std::filesystem::create_directories(out);
    const auto actual = out / (std::string(name) + ".actual.png"), diff = out / (std::string(name) + ".diff.png");
    platform::WritePng(actual, got);
    platform::WritePng(diff, d.image);
    ADD_FAILURE() << name << " differs from " << golden.string() << ": mean difference " << d.meanAbs << ", "
                  << d.farShare * 100 << "% of pixels far off. Drawn: " << actual.string() << ", difference: "
                  << diff.string() << ". If the change is wanted, bless it (FR_BLESS_GOLDENS=1).";
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, GoldenTest,
                         ::testing::Values(std::pair<const char*, double>{"menu", 0.5},
                                           std::pair<const char*, double>{"run", 1.0},
                                           std::pair<const char*, double>{"finale", 1.5}),
                         [](const auto& info) { return std::string(info.param.first); });

// The comparison itself: equal pictures pass, a small shift passes, a missing panel fails.
TEST(GoldenCompareTest, ToleratesRoundingAndCatchesRealChanges) {
  platform::Picture a{100, 100, std::vector<uint8_t>(100 * 100 * 4, 255)};
  auto paint = [](platform::Picture& p, int x0, int y0, int x1, int y1, uint8_t v) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        for (int c = 0; c < 3; ++c) p.rgba[size_t((y * p.width + x) * 4 + c)] = v;
  };
  paint(a, 20, 20, 80, 80, 40);
  platform::Picture shifted = a, lighter = a, missing = a;
  paint(shifted, 20, 20, 21, 80, 255);  // an edge one pixel over: 0.6 % of the pixels
  for (size_t i = 0; i < lighter.rgba.size(); ++i) lighter.rgba[i] = uint8_t(std::min(255, lighter.rgba[i] + 2));
  paint(missing, 20, 20, 80, 80, 255);
  EXPECT_EQ(Compare(a, a).meanAbs, 0);
  EXPECT_LT(Compare(a, lighter).meanAbs, 2.5);
  EXPECT_EQ(Compare(a, lighter).farShare, 0);
  EXPECT_LE(Compare(a, shifted).farShare, 0.006);
  EXPECT_GT(Compare(a, missing).farShare, 0.3);
  EXPECT_EQ(Compare(a, missing).image.rgba[size_t((50 * 100 + 50) * 4)], 255);
  EXPECT_EQ(Compare(a, missing).image.rgba[size_t((50 * 100 + 50) * 4 + 1)], 0) << "far-off pixels show red";
}

}  // namespace
