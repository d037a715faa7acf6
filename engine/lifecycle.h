#pragma once
// The lifecycle walks, one function per event, each in scene order (an object before its
// children, an object's components in their order). Every hook call is guarded: a hook that
// throws is logged and the walk goes on.
#include "engine/component.h"

namespace engine {

class SceneObject;

namespace lifecycle {

// Creation hook, then enable hook, of every component of the subtree that is active in the
// hierarchy; components that already had their creation hook only get the enable hook.
void Activate(SceneObject& root);
// Disable hooks of every component of the subtree that had its enable hook, and the end of
// their routines.
void Deactivate(SceneObject& root);
// Disable hooks, then destroy hooks, of the whole subtree (destruction and unload).
void DestroyHooks(SceneObject& root);
// One component (AddComponent at run time, SetEnabled).
void ActivateComponent(Component& c);
void DeactivateComponent(Component& c);
void DestroyComponentHooks(Component& c);

// Calls a hook, logging an exception instead of letting it escape.
void Guard(Component& c, const char* hook, void (Component::*fn)());

}  // namespace lifecycle
}  // namespace engine
