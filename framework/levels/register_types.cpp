/*
 * Calls Registry::Of for each level-flow class, which is what puts its descriptor in the registry.
 */
#include "framework/levels/register_types.h"

#include "engine/registry.h"
#include "framework/levels/first_scene.h"
#include "framework/levels/scene_progression.h"

namespace framework {

void RegisterLevelsTypes() {
  engine::Registry::Of<SceneProgression>();
  engine::Registry::Of<FirstScene>();
}

}  // namespace framework
