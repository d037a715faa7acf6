#include "engine/lifecycle.h"

#include <exception>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_object.h"

namespace engine::lifecycle {

void Guard(Component& c, const char* hook, void (Component::*fn)()) {
  try {
    (c.*fn)();
  } catch (const std::exception& e) {
    Log::ErrorF("{} of {} on '{}' failed: {}", hook, c.Descriptor().name, c.Name(), e.what());
  } catch (...) {
    Log::ErrorF("{} of {} on '{}' failed", hook, c.Descriptor().name, c.Name());
  }
}

void ActivateComponent(Component& c) {
  if (!c.GetSceneObject().ActiveInHierarchy() || c.Life().destroyed) return;
  if (!c.Life().awoken) {
    c.Life().awoken = true;
    Guard(c, "Awake", &Component::Awake);
  }
  // The creation hook may have deactivated the object or disabled the component.
  if (c.Enabled() && !c.Life().enabledNotified && c.GetSceneObject().ActiveInHierarchy()) {
    c.Life().enabledNotified = true;
    Guard(c, "OnEnable", &Component::OnEnable);
  }
}

void DeactivateComponent(Component& c) {
  c.GetEngine().Routines().StopAllOf(c);
  if (c.Life().enabledNotified) {
    c.Life().enabledNotified = false;
    Guard(c, "OnDisable", &Component::OnDisable);
  }
}

void DestroyComponentHooks(Component& c) {
  DeactivateComponent(c);
  if (c.Life().awoken && !c.Life().destroyed) {
    c.Life().destroyed = true;
    Guard(c, "OnDestroy", &Component::OnDestroy);
  }
}

void Activate(SceneObject& o) {
  if (!o.ActiveInHierarchy()) return;
  // Index loops: hooks may add components or children; those are handled by their own calls.
  for (size_t i = 0; i < o.Components().size(); ++i) ActivateComponent(*o.Components()[i]);
  for (size_t i = 0; i < o.ChildCount(); ++i) Activate(*o.Child(i));
}

void Deactivate(SceneObject& o) {
  for (size_t i = 0; i < o.Components().size(); ++i) DeactivateComponent(*o.Components()[i]);
  for (size_t i = 0; i < o.ChildCount(); ++i) Deactivate(*o.Child(i));
}

void DestroyHooks(SceneObject& o) {
  for (size_t i = 0; i < o.Components().size(); ++i) DestroyComponentHooks(*o.Components()[i]);
  for (size_t i = 0; i < o.ChildCount(); ++i) DestroyHooks(*o.Child(i));
}

}  // namespace engine::lifecycle
