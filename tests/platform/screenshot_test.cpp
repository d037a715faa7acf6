#include <gtest/gtest.h>


#include <array>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/draw_list.h"
#include "platform/gl_renderer.h"
#include "platform/png_file.h"
#include "platform/screenshot.h"
#include "platform/window_frontend.h"
#include "tests/support/test_support.h"

using testing_support::EngineTest;

TEST(ScreenshotSize, ParsesWidthByHeight) {
  struct Case {
    const char* text;
    bool ok;
    int w, h;
  } cases[] = {{"540x960", true, 540, 960}, {"1X2", true, 1, 2},  {"540", false, 0, 0},     {"x960", false, 0, 0},
               {"0x10", false, 0, 0},      {"-5x10", false, 0, 0}, {"10x10x10", false, 0, 0}, {"99999x10", false, 0, 0},
               {"10 x 10", false, 0, 0}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(platform::ParseSize(c.text, w, h), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
  }
}

TEST(DefaultCameraTest, LooksDownPlusZ) {
  const auto camera = platform::DefaultCamera(540, 960);
  engine::Vec3 ahead, right;
  ASSERT_TRUE(platform::ProjectToScreen(camera, 540, 960, {0, 3, 10}, ahead));
  EXPECT_NEAR(ahead.x, 270, 0.01f);
  EXPECT_NEAR(ahead.y, 480, 0.01f);
  ASSERT_TRUE(platform::ProjectToScreen(camera, 540, 960, {1, 3, 10}, right));
  EXPECT_GT(right.x, ahead.x) << "+x is to the right on screen";
  engine::Vec3 behind;
  EXPECT_FALSE(platform::ProjectToScreen(camera, 540, 960, {0, 3, -20}, behind));
}

class ScreenshotTest : public EngineTest {};

TEST_F(ScreenshotTest, RendersAFrameToAPngOrSaysWhyNot) {
  engine->NewEmptyScene("Shot");
  Frames(1);
  const auto out = temp.Path() / "shot.png";
  platform::ScreenshotOptions options;
  options.out = out;
  options.width = 60;
  options.height = 100;
  options.fontPath = platform::DefaultFontPath("assets");  // the shipped font (tests run from the source tree)
  // Mesa makes a context with or without an X server (SDL falls back to its offscreen EGL
  // driver); where it cannot, the answer is a clear error and no file.
  if (platform::RenderScreenshot(*engine, options) != 0) {
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "no OpenGL context"));
    EXPECT_FALSE(std::filesystem::exists(out));
    GTEST_SKIP() << "no GL context here: run under xvfb-run to render";
  }
  platform::Picture picture;
  ASSERT_TRUE(platform::ReadPng(out, picture));
  EXPECT_EQ(picture.width, 60);
  EXPECT_EQ(picture.height, 100);
  // An empty scene is the sky of the camera's background colour: the zenith at the top, the
  // horizon from the middle down.
  const platform::Sky sky = platform::SkyOf(platform::DefaultCamera(60, 100).clear);
  const uint8_t* pixels = picture.rgba.data();
  const std::pair<int, engine::Vec3> at[] = {{30, sky.zenith}, {70 * 60 + 30, sky.horizon}, {99 * 60 + 59, sky.horizon}};
  for (const auto& [i, colour] : at) {
    EXPECT_NEAR(pixels[i * 4 + 0], colour.r * 255, 4);
    EXPECT_NEAR(pixels[i * 4 + 1], colour.g * 255, 4);
    EXPECT_NEAR(pixels[i * 4 + 2], colour.b * 255, 4);
    EXPECT_EQ(pixels[i * 4 + 3], 255);
  }
}

TEST(GlRendererTest, MeshesAreLitAndTheOverlayLiesOnTop) {
  const engine::Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
  auto build = [&](const platform::GlyphAtlas& atlas) {
    platform::FrameDrawList list;
    list.width = 80;
    list.height = 120;
    list.camera = platform::DefaultCamera(80, 120);
    // A big cube straight ahead of the default camera, then a green square over the top-left
    // corner and over part of the cube.
    list.meshes.push_back({platform::PrimitiveShape::Cube, glm::scale(glm::translate(engine::Mat4(1), {0, 3, 0}),
                                                                      engine::Vec3(4)), red});
    list.AddRect(atlas, {0, 100}, {20, 120}, green);
    list.AddRect(atlas, {35, 55}, {45, 65}, green);
    return list;
  };
  std::vector<uint8_t> rgba;
  std::string error;
  if (!platform::RenderOffscreen(build, 80, 120, platform::DefaultFontPath("assets"), rgba, error))
    GTEST_SKIP() << error;
  auto at = [&](int x, int yFromBottom) {
    const size_t i = (size_t(119 - yFromBottom) * 80 + size_t(x)) * 4;
    return std::array<int, 3>{rgba[i], rgba[i + 1], rgba[i + 2]};
  };
  const auto cubeSide = at(40, 40);
  EXPECT_GT(cubeSide[0], 100);
  EXPECT_LT(cubeSide[1], 16) << "only a faint rim of sky light";
  EXPECT_LT(cubeSide[0], 255) << "lit, not flat: the face turned from the light is darker";
  EXPECT_EQ(at(40, 60), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(at(5, 115), (std::array<int, 3>{0, 255, 0})) << "the overlay's y counts from the bottom";
  const platform::Sky sky = platform::SkyOf(platform::DefaultCamera(80, 120).clear);
  EXPECT_NEAR(at(75, 5)[2], sky.horizon.b * 255, 2);
}

TEST_F(ScreenshotTest, TheWindowRefusesToRunWithoutADisplay) {
  if (platform::DisplayAvailable()) GTEST_SKIP() << "a display is available";
  engine->NewEmptyScene("Menu");
  platform::WindowOptions options;
  options.maxFrames = 1;
  EXPECT_EQ(platform::RunWindow(*engine, options), platform::kNoWindow);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Cannot open the game window"));
  EXPECT_EQ(engine->GetTime().frameCount, 0u);
}
