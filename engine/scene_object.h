#pragma once
// A scene object: name, tag, layer, its own active flag, an ordered list of children, one
// transform (a UI rectangle on UI objects) and an ordered list of components. It owns its
// children and components; the scene owns the roots.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/block_pool.h"
#include "engine/component.h"
#include "engine/object.h"

namespace engine {

class Transform;
class Scene;
struct ClassDescriptor;

class SceneObject final : public Object {
 public:
  // Children and roots, and components. The lists' room comes from the block pool, so that an
  // object moved under another during play (an effect that goes with the runner) or copied (a
  // flying icon) grows a list without the heap.
  using ObjectList = std::vector<std::unique_ptr<SceneObject>, block_pool::Allocator<std::unique_ptr<SceneObject>>>;
  using ComponentList = std::vector<std::unique_ptr<Component>, block_pool::Allocator<std::unique_ptr<Component>>>;

  SceneObject(Scene& scene, std::string name);
  ~SceneObject() override;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  int Layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer; }

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  // Runs creation and enable hooks (activation) or disable hooks (deactivation) of the subtree,
  // and ends the routines of every component that leaves the active hierarchy.
  void SetActive(bool active);

  Scene& GetScene() const { return *_scene; }
  Engine& GetEngine() const;
  EngineCore& GetCore() const;  // for the engine's parts, which sit below the Engine class
  Transform& GetTransform() const { return *_transform; }

  SceneObject* Parent() const { return _parent; }
  size_t ChildCount() const { return _children.size(); }
  SceneObject* Child(size_t index) const { return index < _children.size() ? _children[index].get() : nullptr; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  // Moves this object under parent (nullptr: to the scene's roots), keeping or resetting its
  // world placement.
  void SetParent(SceneObject* parent, bool worldPositionStays = true);
  bool IsDescendantOf(const SceneObject& other) const;

  const ComponentList& Components() const { return _components; }

  template <class T>
  T* AddComponent();
  Component* AddComponent(const ClassDescriptor& type);

  // Lookups match the type or any class derived from it.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This object, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This object, then its parents.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // The same lookups by descriptor (for code that knows a type only as data).
  Component* GetComponent(const ClassDescriptor& type) const;
  std::vector<Component*> GetComponents(const ClassDescriptor& type) const;
  Component* GetComponentInChildren(const ClassDescriptor& type, bool includeInactive) const;
  std::vector<Component*> GetComponentsInChildren(const ClassDescriptor& type, bool includeInactive) const;

  // Child by name path "a/b/c" relative to this object.
  SceneObject* Find(std::string_view path) const;

  // Engine bookkeeping: only the engine's core holds the key.
  ObjectList& ChildList(EngineKey) { return _children; }
  // Also marks the world placement of the subtree stale.
  void SetParentRaw(EngineKey, SceneObject* parent);
  void SetActiveSelfRaw(EngineKey, bool active) { _activeSelf = active; }
  // Recomputes the cached active-in-hierarchy flag of this subtree from the flags of its own.
  void RefreshActiveInHierarchy();
  void SetTransformRaw(EngineKey, Transform* t) { _transform = t; }
  Component* AddComponentRaw(EngineKey, std::unique_ptr<Component> c, const ClassDescriptor& type);
  std::unique_ptr<Component> RemoveComponentRaw(EngineKey, Component* c);
  // Destroy was called on this object and its end of frame has begun.
  bool DestroyQueued() const { return _destroyQueued; }
  void MarkDestroyQueued(EngineKey) { _destroyQueued = true; }
  // The scene's list epoch in which this object was made (see Scene::ComponentsInOrder).
  uint64_t MadeInEpoch() const { return _madeInEpoch; }
  void SetMadeInEpoch(EngineKey, uint64_t epoch) { _madeInEpoch = epoch; }

 private:
  template <class T, class F>
  void WalkChildren(bool includeInactive, F&& f) const;

  Scene* _scene;
  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroyQueued = false;
  uint64_t _madeInEpoch = 0;
  SceneObject* _parent = nullptr;
  Transform* _transform = nullptr;
  ObjectList _children;
  ComponentList _components;
};

}  // namespace engine

#include "engine/registry.h"
#include "engine/tree_walk.h"

namespace engine {

template <class T>
T* SceneObject::AddComponent() {
  return static_cast<T*>(AddComponent(Registry::Of<T>()));
}

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& c : _components)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : _components)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T, class F>
void SceneObject::WalkChildren(bool includeInactive, F&& f) const {
  if (!includeInactive && !ActiveInHierarchy()) return;
  detail::WalkDepthFirst(*this, [&](const SceneObject& o) {
    if (&o != this && !includeInactive && !o.ActiveSelf()) return false;
    return static_cast<bool>(f(o));
  });
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  WalkChildren<T>(includeInactive, [&](const SceneObject& o) {
    if (!found) found = o.GetComponent<T>();
    return found == nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  WalkChildren<T>(includeInactive, [&](const SceneObject& o) {
    for (const auto& c : o._components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return true;
  });
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
  for (const SceneObject* o = this; o; o = o->_parent) {
    if (!includeInactive && !o->ActiveInHierarchy()) continue;
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

}  // namespace engine
