#pragma once
// Exposes the scene's camera to injection: other components receive it through an In field.
#include <string_view>

#include "engine/object.h"
#include "engine/render/camera.h"
#include "framework/injection/single_mono.h"

namespace framework {

class CameraHandler final : public SingleMono {
 public:
  static constexpr std::string_view TypeName = "CameraHandler";
  static void Describe(engine::ClassBuilder<CameraHandler>& c);

  // Get: the camera on this object.
  engine::Handle<engine::Camera> Camera;
};

}  // namespace framework
