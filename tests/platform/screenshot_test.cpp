#include <gtest/gtest.h>


#include <algorithm>
#include <array>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/draw_list.h"
#include "platform/gl_renderer.h"
#include "platform/png_file.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/window_frontend.h"
#include "tests/support/test_support.h"

using testing_support::EngineTest;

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
  // 60 x 100 is wider than portrait: the game's frame is 56 wide, with a bar of 2 on each side.
  const engine::Vec3 bar(0.063f, 0.075f, 0.11f);
  const std::pair<int, engine::Vec3> at[] = {{30, sky.zenith},        {70 * 60 + 30, sky.horizon}, {99 * 60 + 57, sky.horizon},
                                             {99 * 60 + 59, bar},     {0, bar},                    {50 * 60 + 1, bar}};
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

// Faces turned from the camera are left out: a mirrored model turns its winding over, and
// must still show its outside. A cube mirrored left to right is the same cube, so the same
// picture. The sky, drawn after the solid meshes, lies behind what blends: a see-through quad
// in front of it mixes with it.
TEST(GlRendererTest, MirroredMeshesShowTheirOutsideAndWhatBlendsLiesOverTheSky) {
  const engine::Color red{1, 0, 0, 1}, glass{0, 0, 1, 0.5f};
  auto cube = [&](float mirror) {
    return [=](const platform::GlyphAtlas&) {
      platform::FrameDrawList list;
      list.width = 80;
      list.height = 120;
      list.fog = false;
      list.camera = platform::DefaultCamera(80, 120);
      list.looks.emplace_back();
      platform::MeshLook flat;
      flat.lit = false;
      flat.blend = platform::Blend::Alpha;
      flat.depthWrite = false;
      list.looks.push_back(flat);
      // A cube turned so that three faces show, and a flat blue pane high up against the sky.
      engine::Mat4 m = glm::translate(engine::Mat4(1), {0, 3, 0});
      m = glm::rotate(m, 0.6f, engine::Vec3(1, 1, 0));
      m = glm::scale(m, engine::Vec3(3 * mirror, 3, 3));
      platform::MeshDraw solid{platform::PrimitiveShape::Cube, m, red};
      solid.mirrored = mirror < 0;
      list.meshes.push_back(solid);
      platform::MeshDraw pane{platform::PrimitiveShape::Quad, glm::scale(glm::translate(engine::Mat4(1), {0, 7.5f, 0}), engine::Vec3(3)),
                              glass, false, 1, 3000};
      list.meshes.push_back(pane);
      return list;
    };
  };
  std::vector<uint8_t> plain, mirrored;
  std::string error;
  if (!platform::RenderOffscreen(cube(1), 80, 120, platform::DefaultFontPath("assets"), plain, error)) GTEST_SKIP() << error;
  ASSERT_TRUE(platform::RenderOffscreen(cube(-1), 80, 120, platform::DefaultFontPath("assets"), mirrored, error));
  int differ = 0, reddish = 0;
  for (size_t i = 0; i < plain.size(); i += 4) {
    differ += std::abs(int(plain[i]) - int(mirrored[i])) > 3;
    reddish += plain[i] > 80 && plain[i + 2] < 60;
  }
  EXPECT_GT(reddish, 300) << "the cube shows";
  EXPECT_LT(differ, 12) << "the mirrored cube shows the same faces";
  // The pane's middle: half blue over the sky's gradient at that height.
  engine::Vec3 at;
  ASSERT_TRUE(platform::ProjectToScreen(platform::DefaultCamera(80, 120), 80, 120, {0, 7.5f, 0}, at));
  const int x = int(at.x), y = int(at.y);
  ASSERT_GT(y, 60) << "in the sky's half";
  const platform::Sky sky = platform::SkyOf(platform::DefaultCamera(80, 120).clear);
  const float k = std::clamp((float(y) / 120 - 0.45f) / 0.55f, 0.0f, 1.0f);
  const engine::Vec3 behind = glm::mix(sky.horizon, sky.zenith, k);
  const size_t i = (size_t(119 - y) * 80 + size_t(x)) * 4;
  EXPECT_NEAR(plain[i], behind.r * 0.5f * 255, 6);
  EXPECT_NEAR(plain[i + 1], behind.g * 0.5f * 255, 6);
  EXPECT_NEAR(plain[i + 2], (behind.b * 0.5f + 0.5f) * 255, 6);
}

// A shape flattened by its scale keeps the light of its real surfaces: a bank squashed to a
// twentieth of its height has slopes that face almost straight up, lit as its flat top is (with
// the normals carried by the model alone, they would face sideways, in the shade).
TEST(GlRendererTest, AFlattenedShapesSlopesAreLitAsTheyFace) {
  const engine::Color sand{0.96f, 0.86f, 0.62f, 1};  // the slopes' own colour, given to the top
  const engine::Mat4 model = glm::scale(engine::Mat4(1), engine::Vec3(6, 0.3f, 6));
  auto build = [&](const platform::GlyphAtlas&) {
    platform::FrameDrawList list;
    list.width = 160;
    list.height = 240;
    list.fog = false;
    list.camera = platform::DefaultCamera(160, 240);
    list.meshes.push_back({platform::PrimitiveShape::Bank, model, sand});
    return list;
  };
  std::vector<uint8_t> rgba;
  std::string error;
  if (!platform::RenderOffscreen(build, 160, 240, platform::DefaultFontPath("assets"), rgba, error))
    GTEST_SKIP() << error;
  auto at = [&](engine::Vec3 world) {
    engine::Vec3 screen;
    EXPECT_TRUE(platform::ProjectToScreen(platform::DefaultCamera(160, 240), 160, 240, world, screen));
    const size_t i = (size_t(239 - int(screen.y)) * 160 + size_t(screen.x)) * 4;
    return std::array<int, 3>{rgba[i], rgba[i + 1], rgba[i + 2]};
  };
  const auto top = at({0, 0.15f, 0}), slope = at({-2.4f, 0.075f, 0});
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(slope[size_t(c)], top[size_t(c)], 10) << "channel " << c;
  EXPECT_GT(top[0], 150) << "the top is in the light";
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

// Many copies of a small shape are drawn as one mesh transformed on the CPU: the picture is the
// one the same copies draw in runs too short for that (split by a copy of another shape that
// lies out of sight), whatever their turn, squash and colour.
TEST(GlRendererTest, ALongRunOfGemsDrawsAsShortRunsDo) {
  auto gems = [](bool split) {
    return [=](const platform::GlyphAtlas&) {
      platform::FrameDrawList list;
      list.width = 120;
      list.height = 160;
      list.fog = false;
      list.camera = platform::DefaultCamera(120, 160);
      list.looks.emplace_back();
      for (int k = 0; k < 24; ++k) {
        if (split && k % 6 == 0)
          list.meshes.push_back({platform::PrimitiveShape::Cube, glm::translate(engine::Mat4(1), {0, 0, -50}), {1, 1, 1, 1}});
        engine::Mat4 m = glm::translate(engine::Mat4(1), {float(k % 6) * 1.6f - 4, 0.5f + float(k / 6) * 1.5f, 0});
        m = glm::rotate(m, 0.4f * float(k), engine::Vec3(0.3f, 1, 0.2f));
        m = glm::scale(m, engine::Vec3(1.2f, 0.6f + 0.1f * float(k % 4), 1.2f));
        const float t = float(k) / 23;
        list.meshes.push_back({platform::PrimitiveShape::Gem, m, {1 - t, 0.3f + 0.5f * t, t, 1}});
      }
      return list;
    };
  };
  std::vector<uint8_t> batched, instanced;
  std::string error;
  if (!platform::RenderOffscreen(gems(false), 120, 160, platform::DefaultFontPath("assets"), batched, error))
    GTEST_SKIP() << error;
  ASSERT_TRUE(platform::RenderOffscreen(gems(true), 120, 160, platform::DefaultFontPath("assets"), instanced, error));
  int differ = 0, coloured = 0;
  for (size_t i = 0; i < batched.size(); i += 4) {
    int most = 0;
    for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(int(batched[i + c]) - int(instanced[i + c])));
    differ += most > 3;
    coloured += std::abs(int(batched[i]) - int(batched[i + 2])) > 60;
  }
  EXPECT_GT(coloured, 400) << "the gems show";
  EXPECT_LT(differ, 20) << "the batch draws what the instances draw";
}
