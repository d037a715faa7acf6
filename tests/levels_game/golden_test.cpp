// Golden images of the real game: the `screenshot` command plays level 1 with the autopilot (seed
// 1) to a moment and draws it offscreen; the frame is compared with a committed picture, with a
// tolerance for the small differences of drivers and rounding. The moments: the main menu, the
// run with the first gate's phrase on the banner, the tarot cards of the finale. On a mismatch
// the test writes the frame it drew and a difference image beside each other (in
// $FR_GOLDEN_OUT, else the temporary folder's fortune-run-golden) and says where. To bless new
// pictures after a wanted change:
//
//   FR_BLESS_GOLDENS=1 xvfb-run -a build/debug/tests/levels_game_tests --gtest_filter='*Golden*'
//
// then look at tests/levels_game/golden/*.png before committing them. Skipped, saying so, only
// where no GL context can be had.
#include <gtest/gtest.h>

// Only a build with the renderer draws frames (FR_WINDOW).
#ifdef FR_WINDOW

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/frontend.h"
#include "app/wiring.h"
#include "engine/log.h"
#include "platform/png_file.h"
#include "tests/support/test_support.h"

namespace {

constexpr int kWidth = 270, kHeight = 480;
const std::filesystem::path kGolden = "tests/levels_game/golden";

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

struct Moment {
  const char* name;
  double at;  // game time of level 1, autopilot seed 1
};

class GoldenTest : public ::testing::TestWithParam<Moment> {};

TEST_P(GoldenTest, TheFrameLooksAsBlessed) {
  const Moment m = GetParam();
  engine::LogCapture log;
  engine::Log::SetStderr(false);
  app::RegisterAllTypes();
  testing_support::TempDir temp;
  app::ScreenshotRequest request;
  request.run.assetsDir = "assets";  // tests run from the source tree
  request.run.scene = "1";
  request.run.quiet = true;
  request.atSeconds = m.at;
  request.size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
  request.out = temp.Path() / "frame.png";
  std::ostringstream out, err;
  const int status = app::RunScreenshot(request, out, err);
  engine::Log::SetStderr(true);
  if (status != 0) {
    ASSERT_TRUE(log.Contains(engine::LogLevel::Error, "no OpenGL context")) << err.str();
    GTEST_SKIP() << "no GL context here: run under xvfb-run to compare the golden images";
  }
  platform::Picture got;
  ASSERT_TRUE(platform::ReadPng(request.out, got)) << out.str() << err.str();

  const auto golden = kGolden / (std::string(m.name) + ".png");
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
    const std::filesystem::path dir =
        env && *env ? std::filesystem::path(env) : std::filesystem::temp_directory_path() / "fortune-run-golden";
    std::filesystem::create_directories(dir);
    const auto actual = dir / (std::string(m.name) + ".actual.png"), diff = dir / (std::string(m.name) + ".diff.png");
    platform::WritePng(actual, got);
    platform::WritePng(diff, d.image);
    ADD_FAILURE() << m.name << " differs from " << golden.string() << ": mean difference " << d.meanAbs << ", "
                  << d.farShare * 100 << "% of pixels far off. Drawn: " << actual.string() << ", difference: "
                  << diff.string() << ". If the change is wanted, bless it (FR_BLESS_GOLDENS=1).";
  }
}

// The main menu before Play; the run with the first gate's phrase held on the banner and gem
// icons flying to the counter; the finale's cards face down.
INSTANTIATE_TEST_SUITE_P(Level1, GoldenTest,
                         ::testing::Values(Moment{"menu", 0.5}, Moment{"run", 7.5}, Moment{"finale", 38.0}),
                         [](const auto& info) { return std::string(info.param.name); });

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

#endif  // FR_WINDOW
