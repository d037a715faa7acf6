#pragma once
// Hands the scene's camera (through CameraHandler) to the canvas on this object.
#include <string_view>

#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "framework/injection/camera_handler.h"
#include "framework/injection/injected_mono.h"

namespace framework {

class InjectCameraInCanvas final : public InjectedMono {
 public:
  static constexpr std::string_view TypeName = "InjectCameraInCanvas";
  static void Describe(engine::ClassBuilder<InjectCameraInCanvas>& c);

  // Sets the canvas's world camera to the handler's camera.
  void OnSyncStart() override;

 private:
  engine::Handle<CameraHandler> _cameraHandler;  // In
  engine::Handle<engine::Canvas> _canvas;        // Get
};

}  // namespace framework
