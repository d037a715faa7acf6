// The scene's camera reaches a canvas through CameraHandler and InjectCameraInCanvas, as scene data.
#include <gtest/gtest.h>

#include "engine/register_types.h"
#include "engine/render/camera.h"
#include "engine/scene_object.h"
#include "engine/ui/canvas.h"
#include "framework/injection/camera_handler.h"
#include "framework/injection/register_types.h"
#include "tests/support/test_support.h"

using framework::CameraHandler;
using framework::RegisterInjectionTypes;

namespace {

class CameraHandlerTest : public testing_support::EngineTest {
 protected:
  // The scene files below name the injection components by type, so those types have to be
  // registered before a test body loads a scene.
  CameraHandlerTest() { RegisterInjectionTypes(); }
};

// Follows the camera over both steps, first into the handler's Camera field and then onto the
// canvas, so a failure shows which step broke.
TEST_F(CameraHandlerTest, TheCanvasGetsTheSceneCameraAtTheStartCall) {
  WriteAsset("s.json", R"({"format":1,"name":"S","objects":[
    {"name":"Services","components":[{"type":"MonoDI"}]},
    {"name":"Main Camera","tag":"MainCamera","components":[{"type":"Camera"},{"type":"CameraHandler"}]},
    {"name":"Canvas","transform":{"type":"RectTransform"},"components":[{"type":"Canvas"},{"type":"InjectCameraInCanvas"}]}]})");
  ASSERT_TRUE(engine->LoadSceneNow(assets / "s.json")) << ::testing::PrintToString(log->Texts(engine::LogLevel::Error));
  auto* canvas = Scene().Find("/Canvas")->GetComponent<engine::Canvas>();
  auto* camera = Scene().Find("/Main Camera")->GetComponent<engine::Camera>();
  // Loading alone must not assign the camera; the single frame that follows is what carries it
  // over.
  EXPECT_EQ(canvas->WorldCamera(), nullptr) << "not before the container's first frame";
  Frames(1);
  EXPECT_EQ(Scene().Find("/Main Camera")->GetComponent<CameraHandler>()->Camera.Get(), camera);
  EXPECT_EQ(canvas->WorldCamera(), camera);
  // The successful path has to be silent, in contrast to the test below, where the missing handler
  // is logged.
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
}

// The container is present and only the handler is absent, so the error can be put down to that.
// The canvas started without a camera, and keeping it means the pointer stays null.
TEST_F(CameraHandlerTest, WithoutACameraHandlerTheCanvasKeepsItsCameraAndAnErrorSaysWhy) {
  WriteAsset("s.json", R"({"format":1,"name":"S","objects":[
    {"name":"Services","components":[{"type":"MonoDI"}]},
    {"name":"Canvas","transform":{"type":"RectTransform"},"components":[{"type":"Canvas"},{"type":"InjectCameraInCanvas"}]}]})");
  ASSERT_TRUE(engine->LoadSceneNow(assets / "s.json"));
  Frames(1);
  EXPECT_EQ(Scene().Find("/Canvas")->GetComponent<engine::Canvas>()->WorldCamera(), nullptr);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "no CameraHandler"));
}

}  // namespace
