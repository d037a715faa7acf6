#include "framework/injection/injectables.h"

#include "engine/log.h"
#include "engine/scene.h"
#include "utils/scene_object_utils.h"
#include "framework/injection/signal_bus.h"
#include "framework/injection/single_mono.h"
#include "framework/injection/type_names.h"

namespace framework {

using utils::SceneObjectUtils;

namespace {

// The engine's own components (transforms, cameras, colliders, UI graphics) are what objects are
// made of, not services: only the project's components are offered to marked fields.
bool IsProjectComponent(const engine::Component& c) {
  return ReadableTypeName(c.Descriptor().type).rfind("engine::", 0) != 0;
}

}  // namespace

std::vector<Injectable> CollectInjectables(const engine::SceneObject& servicesObject,
                                           const std::shared_ptr<SignalBus>& bus, bool reportMisplaced) {
  std::vector<Injectable> out;
  const engine::Component* misplaced = nullptr;
  for (engine::Component* c : servicesObject.GetComponentsInChildren<engine::Component>(false)) {
    if (c->Descriptor().isTransform || !IsProjectComponent(*c)) continue;
    out.push_back(Injectable{engine::Handle<engine::Component>(c), {}});
    if (!misplaced && dynamic_cast<SingleMono*>(c)) misplaced = c;
  }
  // One error for the services object, naming the first SingleMono found there.
  if (reportMisplaced && misplaced)
    engine::Log::ErrorF(
        "SingleMono {} on '{}' must not be placed in the services object; use a plain component there instead",
        misplaced->Descriptor().name, misplaced->Name());
  for (SingleMono* s : SceneObjectUtils::Find<SingleMono>(servicesObject.GetScene()))
    out.push_back(Injectable{engine::Handle<engine::Component>(s), {}});
  if (bus) out.push_back(Injectable{{}, std::any(bus)});
  return out;
}

}  // namespace framework
