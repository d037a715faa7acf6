/*
 * Forwards a component's lookups to its scene object, switches it on and off with the matching
 * callbacks, and starts and stops its routines with the component as their owner.
 */
#include "engine/component.h"

#include "engine/engine_core.h"
#include "engine/lifecycle.h"
#include "engine/scene_object.h"
#include "engine/transform.h"

namespace engine {

Component::~Component() = default;

// These dereference _object unchecked, so it has to be set before any is called.
Transform& Component::GetTransform() const { return _object->GetTransform(); }
Engine& Component::GetEngine() const { return _object->GetEngine(); }
EngineCore& Component::GetCore() const { return _object->GetCore(); }
Scene& Component::GetScene() const { return _object->GetScene(); }
const std::string& Component::Name() const { return _object->Name(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // While the scene is being built only the flag changes; no callback runs from here.
  if (_object->GetScene().Building()) return;
  if (enabled) {
    lifecycle::ActivateComponent(*this);
  } else if (_life.enabledNotified) {
    // Only a component marked as told of its enabling hears OnDisable; the mark is cleared first,
    // so code run from OnDisable already finds it unset.
    _life.enabledNotified = false;
    lifecycle::Guard(*this, "OnDisable", &Component::OnDisable);
  }
}

bool Component::IsActiveAndEnabled() const { return _enabled && _object->ActiveInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
  return StartRoutine(std::move(routine).ToSteps());
}

RoutineHandle Component::StartRoutine(std::unique_ptr<IStepRoutine> steps) {
  EngineCore& e = GetCore();
  return e.GetRoutines().Start(*this, std::move(steps), e.GetTime());
}

void Component::StopRoutine(const RoutineHandle& handle) { GetCore().GetRoutines().Stop(handle); }
void Component::StopAllRoutines() { GetCore().GetRoutines().StopAllOf(*this); }

}  // namespace engine
