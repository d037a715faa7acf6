/*
 * Tests the pointer helpers, the camera that pans with a drag, and the frame-time display. Pointer
 * and button events are queued on the engine's input and take effect in the next frame, so each
 * check follows a call to Frames. Where time matters the frames have a fixed length of 0.05 s,
 * from which the expected distances and smoothed times can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/gui/gui.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "tests/support/test_support.h"
#include "utils/basic_camera_controller.h"
#include "utils/fps_display.h"
#include "utils/input_normalized.h"

using utils::BasicCameraController;
using utils::FPSDisplay;
using utils::InputExtensionMethods;
using utils::InputNormalized;

using engine::Vec2;
using engine::Vec3;
using testing_support::EngineTest;

namespace {

class InputHelpersTest : public EngineTest {
 protected:
  InputHelpersTest() {
    engine->NewEmptyScene();
    // The normalised position is the pointer divided by this size: (540, 960) gives (0.5, 0.5).
    engine->GetInput().SetScreenSize(1080, 1920);
  }
  void PointerAt(Vec2 p) {
    engine->GetInput().QueuePointerMove(p);
    Frames(1);
  }
};

TEST_F(InputHelpersTest, NormalisedPointerAndDragDirection) {
  PointerAt(Vec2(540, 960));
  EXPECT_EQ(InputNormalized::GetMousePos(), Vec2(0.5f, 0.5f));
  PointerAt(Vec2(1080, 0));
  EXPECT_EQ(InputNormalized::GetMousePos(), Vec2(1, 0));

  // Each axis of the offset from the start point is reduced to its sign: (50, 0) gives (1, 0), and
  // (-50, 100) below gives (-1, 1), which is not scaled to length 1.
  PointerAt(Vec2(150, 100));
  EXPECT_EQ(InputExtensionMethods::GetDragDirection(Vec2(100, 100)), Vec2(1, 0));
  PointerAt(Vec2(50, 200));
  EXPECT_EQ(InputExtensionMethods::GetDragDirection(Vec2(100, 100)), Vec2(-1, 1));
}

TEST_F(InputHelpersTest, CameraPansAgainstTheDragAtItsSpeed) {
  engine::SceneObject* cam = Scene().CreateObject("Camera");
  cam->GetTransform().SetEulerAngles(Vec3(90, 0, 0));  // looking down, up along world z
  auto* controller = cam->AddComponent<BasicCameraController>();
  controller->Speed = 2;
  auto& input = engine->GetInput();
  input.QueueButton(0, true, Vec2(540, 960));
  Frames(1, 0.05f);
  EXPECT_NEAR(glm::length(cam->GetTransform().Position()), 0, 1e-5f);  // a press without movement

  input.QueuePointerMove(Vec2(540, 1000));  // a small drag toward the top of the screen
  Frames(1, 0.05f);
  const Vec3 p = cam->GetTransform().Position();
  EXPECT_NEAR(p.z, -0.1f, 1e-4f);  // 2 units per second for 0.05 s, whatever the drag length
  EXPECT_NEAR(p.x, 0, 1e-5f);
  EXPECT_NEAR(p.y, 0, 1e-5f);

  // The button is still held here, so holding alone must not pan; the pointer has to move within
  // the frame.
  Frames(3, 0.05f);  // the pointer rests
  EXPECT_NEAR(cam->GetTransform().Position().z, -0.1f, 1e-4f);

  // The release and a long move arrive in the same frame, and the release must win.
  input.QueueButton(0, false, Vec2(540, 1000));
  input.QueuePointerMove(Vec2(900, 1800));
  Frames(1, 0.05f);  // not held: no move
  EXPECT_NEAR(cam->GetTransform().Position().z, -0.1f, 1e-4f);
}

// The frame rate is one divided by the time, rounded to a whole number: 1 / 0.0166 is 60.2, shown
// as 60.
TEST(FPSDisplayText, OneDecimalOfMillisecondsAndWholeFrames) {
  EXPECT_EQ(FPSDisplay::Text(0.0166f), "16.6 ms (60 fps)");
  EXPECT_EQ(FPSDisplay::Text(0.02f), "20.0 ms (50 fps)");
  EXPECT_EQ(FPSDisplay::Text(0.1f), "100.0 ms (10 fps)");
  EXPECT_EQ(FPSDisplay::Text(0.00825f), "8.3 ms (121 fps)");
}

TEST_F(InputHelpersTest, FrameTimeOverlaySizeAndSmoothing) {
  auto* fps = Scene().CreateObject("Fps")->AddComponent<FPSDisplay>();
  Frames(1, 0.05f);
  // Each frame moves the smoothed time a tenth of the way to the real one, starting from 0: 0.05 *
  // 0.1 = 0.005, then 0.005 + 0.045 * 0.1 = 0.0095.
  EXPECT_NEAR(fps->DeltaTime(), 0.005f, 1e-6f);
  Frames(1, 0.05f);
  EXPECT_NEAR(fps->DeltaTime(), 0.0095f, 1e-6f);

  const auto& labels = engine::GuiSystem::Of(*engine)->Labels();
  // Two frames have run, yet there is one label: the list does not grow from frame to frame.
  ASSERT_EQ(labels.size(), 1u);
  const engine::GuiLabel& l = labels[0];
  // The height and the font size are 2 % of the screen height, cut to a whole number: 38.4 becomes
  // 38, and 19.2 becomes 19 after the resize below.
  EXPECT_EQ(l.rect, (engine::Rect{0, 0, 1080, 38}));
  EXPECT_EQ(l.style.fontSize, 38);
  EXPECT_EQ(l.style.alignment, engine::TextAnchor::UpperLeft);
  EXPECT_EQ(l.style.color, (engine::Color{0, 0, 0.5f, 1}));
  EXPECT_EQ(l.text, "9.5 ms (105 fps)");

  engine->GetInput().SetScreenSize(540, 960);
  Frames(1, 0.05f);
  EXPECT_EQ(engine::GuiSystem::Of(*engine)->Labels()[0].rect, (engine::Rect{0, 0, 540, 19}));
}

}  // namespace
