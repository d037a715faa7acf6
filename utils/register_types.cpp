#include "utils/register_types.h"

#include "engine/registry.h"
#include "utils/basic_camera_controller.h"

void RegisterUtilsTypes() { engine::Registry::Of<BasicCameraController>(); }
