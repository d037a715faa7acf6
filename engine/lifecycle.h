#pragma once
// The lifecycle walks, one function per event, each in scene order (an object before its
// children, an object's components in their order), over a snapshot of the subtree taken when
// the walk begins. Every hook call is guarded: a hook that throws is logged and the walk goes on.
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
// The disable hooks of the whole subtree, then its destroy hooks (destruction and unload), so
// that a disable hook still finds its ancestors and descendants alive.
void DestroyHooks(SceneObject& root);
// One component (AddComponent at run time, SetEnabled).
void ActivateComponent(Component& c);
void DeactivateComponent(Component& c);
void DestroyComponentHooks(Component& c);

// Calls a hook through the engine's guard (guard.h).
void Guard(Component& c, const char* hook, void (Component::*fn)());

}  // namespace lifecycle
}  // namespace engine
