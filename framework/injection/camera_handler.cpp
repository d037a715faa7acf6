/*
 * Passes the scene's camera to a canvas in two steps: injection fills the fields described here,
 * then the start call reads the camera through the handler and sets it on the canvas.
 */
#include "framework/injection/camera_handler.h"

#include "engine/log.h"
#include "engine/value_codec.h"
#include "framework/injection/inject_camera_in_canvas.h"
#include "framework/injection/marks.h"

namespace framework {

void CameraHandler::Describe(engine::ClassBuilder<CameraHandler>& c) {
  c.Base<SingleMono>();
  c.Require<engine::Camera>();
  c.Field("Camera", &CameraHandler::Camera, marks::Get);
}

void InjectCameraInCanvas::Describe(engine::ClassBuilder<InjectCameraInCanvas>& c) {
  c.Base<InjectedMono>();
  c.Require<engine::Canvas>();
  c.Field("_cameraHandler", &InjectCameraInCanvas::_cameraHandler, marks::In);
  c.Field("_canvas", &InjectCameraInCanvas::_canvas, marks::Get);
}

void InjectCameraInCanvas::OnSyncStart() {
  if (!_canvas) {
    engine::Log::ErrorF("InjectCameraInCanvas on '{}' has no canvas on its object", Name());
    return;
  }
  // An In field that finds no match is left as it was, so an empty handle here is how a scene
  // without a handler shows up.
  if (!_cameraHandler) {
    engine::Log::ErrorF("InjectCameraInCanvas on '{}': the scene has no CameraHandler", Name());
    return;
  }
  _canvas->SetWorldCamera(_cameraHandler->Camera.Get());
}

}  // namespace framework
