#include "engine/lifecycle.h"

#include <vector>

#include "engine/engine_core.h"
#include "engine/guard.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace engine {
// The walks change components' life state, which takes the engine's key.
struct LifecycleAccess {
  static Component::LifeState& Life(Component& c) { return c.Life(EngineKey{}); }
};
}  // namespace engine

namespace engine::lifecycle {
namespace {

// The components of a subtree in scene order, as handles, taken before any hook of the walk
// runs: a hook may reparent, deactivate or destroy its own object or a sibling, add children or
// components, and the walk neither skips nor repeats anything because of it. The walk is
// iterative, so a deep subtree does not use deep recursion. inactiveToo: also the subtrees of
// objects that are not active in the hierarchy. A walk's hooks may start another walk (a disable
// hook that deactivates another object), so each walk holds a list of its own, taken from a pool
// and given back: a walk allocates nothing once the pool is warm.
class SubtreeComponents {
 public:
  SubtreeComponents(SceneObject& root, bool inactiveToo) {
    auto& pool = Pool();
    if (!pool.empty()) {
      _items = std::move(pool.back());
      pool.pop_back();
    }
    // Collecting runs no hook, so one stack serves every walk.
    thread_local std::vector<SceneObject*> stack;
    stack.clear();
    stack.push_back(&root);
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      if (!inactiveToo && !o->ActiveInHierarchy()) continue;
      for (const auto& c : o->Components()) _items.emplace_back(c.get());
      // Pushed last child first, so the first child comes out next (depth first, in order).
      for (size_t i = o->ChildCount(); i-- > 0;) stack.push_back(o->Child(i));
    }
  }
  ~SubtreeComponents() {
    _items.clear();
    Pool().push_back(std::move(_items));
  }
  SubtreeComponents(const SubtreeComponents&) = delete;
  SubtreeComponents& operator=(const SubtreeComponents&) = delete;
  auto begin() const { return _items.begin(); }
  auto end() const { return _items.end(); }

 private:
  static std::vector<std::vector<Handle<Component>>>& Pool() {
    thread_local std::vector<std::vector<Handle<Component>>> pool;
    return pool;
  }
  std::vector<Handle<Component>> _items;
};

bool InSubtree(const SceneObject& o, const SceneObject& root) { return &o == &root || o.IsDescendantOf(root); }

// Whether a component of the snapshot is still in the subtree. The parent chain is only climbed
// once the structure changed since the snapshot: climbing for every component of a deep chain
// would make a walk quadratic in its depth.
struct SubtreeCheck {
  const SceneObject& root;
  const uint64_t version = root.GetScene().StructureVersion();
  bool Holds(const SceneObject& o) const {
    return root.GetScene().StructureVersion() == version || InSubtree(o, root);
  }
};

}  // namespace

void Guard(Component& c, const char* hook, void (Component::*fn)()) {
  Guarded(c, hook, [&c, fn] { (c.*fn)(); });
}

void ActivateComponent(Component& c) {
  if (!c.GetSceneObject().ActiveInHierarchy() || LifecycleAccess::Life(c).destroyed) return;
  c.GetScene().NoteActivation();  // it may be able to start now
  if (!LifecycleAccess::Life(c).awoken) {
    LifecycleAccess::Life(c).awoken = true;
    Guard(c, "Awake", &Component::Awake);
  }
  // The creation hook may have deactivated the object or disabled the component.
  if (c.Enabled() && !LifecycleAccess::Life(c).enabledNotified && c.GetSceneObject().ActiveInHierarchy()) {
    LifecycleAccess::Life(c).enabledNotified = true;
    Guard(c, "OnEnable", &Component::OnEnable);
  }
}

void DeactivateComponent(Component& c) {
  c.GetCore().GetRoutines().StopAllOf(c);
  if (LifecycleAccess::Life(c).enabledNotified) {
    LifecycleAccess::Life(c).enabledNotified = false;
    Guard(c, "OnDisable", &Component::OnDisable);
  }
}

void DestroyComponentHooks(Component& c) {
  DeactivateComponent(c);
  if (LifecycleAccess::Life(c).awoken && !LifecycleAccess::Life(c).destroyed) {
    LifecycleAccess::Life(c).destroyed = true;
    Guard(c, "OnDestroy", &Component::OnDestroy);
  }
}

void Activate(SceneObject& root) {
  if (!root.ActiveInHierarchy()) return;
  // Components and children that hooks add are activated by the calls that add them.
  for (const auto& h : SubtreeComponents(root, false))
    if (Component* c = h.Get()) ActivateComponent(*c);
}

void Deactivate(SceneObject& root) {
  for (const auto& h : SubtreeComponents(root, true)) {
    Component* c = h.Get();
    // A hook earlier in the walk may have moved this object back into the active hierarchy.
    if (c && !c->GetSceneObject().ActiveInHierarchy()) DeactivateComponent(*c);
  }
}

void DestroyHooks(SceneObject& root) {
  // Every disable hook of the subtree before any destroy hook, so that a disable hook still
  // finds its parents and children whole. Hooks may add objects under the dying subtree; they
  // get their hooks in a further round (a few at most: a hook that always adds is cut off).
  for (int round = 0; round < 4; ++round) {
    const SubtreeComponents components(root, true);
    const SubtreeCheck inSubtree{root};
    bool any = false;
    for (const auto& h : components) {
      Component* c = h.Get();
      if (!c || !inSubtree.Holds(c->GetSceneObject())) continue;  // moved out of the subtree
      if (LifecycleAccess::Life(*c).enabledNotified || (LifecycleAccess::Life(*c).awoken && !LifecycleAccess::Life(*c).destroyed)) any = true;
      DeactivateComponent(*c);
    }
    if (!any) return;
    for (const auto& h : components) {
      Component* c = h.Get();
      if (!c || !inSubtree.Holds(c->GetSceneObject()) || !LifecycleAccess::Life(*c).awoken || LifecycleAccess::Life(*c).destroyed) continue;
      LifecycleAccess::Life(*c).destroyed = true;
      Guard(*c, "OnDestroy", &Component::OnDestroy);
    }
  }
}

}  // namespace engine::lifecycle
