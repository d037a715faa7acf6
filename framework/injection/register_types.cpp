/*
 * Asks the registry for the descriptor of each component class in this layer and drops the result,
 * since the calls are made only for their effect of registering the class.
 */
#include "framework/injection/register_types.h"

#include "engine/registry.h"
#include "framework/injection/camera_handler.h"
#include "framework/injection/inject_camera_in_canvas.h"
#include "framework/injection/injected_mono.h"
#include "framework/injection/mono_di.h"
#include "framework/injection/single_mono.h"

namespace framework {

void RegisterInjectionTypes() {
  engine::Registry::Of<InjectedMono>();
  engine::Registry::Of<SingleMono>();
  engine::Registry::Of<MonoDI>();
  engine::Registry::Of<CameraHandler>();
  engine::Registry::Of<InjectCameraInCanvas>();
}

}  // namespace framework
