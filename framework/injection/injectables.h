#pragma once
// Collecting a scene's injectables, shared by the container and the scene check.
#include <memory>
#include <vector>

#include "engine/scene_object.h"
#include "framework/injection/general_installer.h"

namespace framework {

class SignalBus;

// In lookup order: the project's components of the services object and of its descendants that
// are active in the hierarchy (scene order; the engine's own components, transforms included,
// left out), then every SingleMono of the active
// scene, then the bus. A SingleMono found in the services object is logged as an error when
// `reportMisplaced` is set, and then appears twice (the first copy wins).
std::vector<Injectable> CollectInjectables(const engine::SceneObject& servicesObject,
                                           const std::shared_ptr<SignalBus>& bus, bool reportMisplaced);

}  // namespace framework
