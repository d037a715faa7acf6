/*
 * Hands the camera controller and the frame rate overlay to the engine's registry.
 */
#include "utils/register_types.h"

#include "engine/registry.h"
#include "utils/basic_camera_controller.h"
#include "utils/fps_display.h"

namespace utils {

void RegisterUtilsTypes() {
  engine::Registry::Of<BasicCameraController>();
  engine::Registry::Of<FPSDisplay>();
}

}  // namespace utils
