/*
 * Keeps a tree of scene objects in which each parent owns its children through a list of
 * unique_ptr and the scene owns the roots. A change of parent or active flag updates the lists and
 * flags first and runs the lifecycle hooks last, so that hooks meet a finished tree; while the
 * scene is building, the hooks are left out. Component lookups go by descriptor and follow list
 * order, so the order in which components were added decides which match comes first. The storage
 * of both lists passes from destroyed objects to new ones through two pools.
 */
#include "engine/scene_object.h"

#include <algorithm>

#include "engine/engine_core.h"
#include "engine/lifecycle.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/transform.h"

namespace engine {

namespace {
// The emptied lists of destroyed objects, kept (up to a few dozen) for new objects, so that an
// object made during play (a flying icon for every pickup) finds room for its components and
// children without allocating. Main-thread only, as objects are.
template <class List>
class ListPool {
 public:
  void Take(List& into) {
    if (_lists.empty()) return;
    into = std::move(_lists.back());
    _lists.pop_back();
  }
  // A list without storage has nothing to reuse, and one with room for more than 64 entries is
  // left to its owner, so that the pool does not hold on to large blocks. The pool's own vector is
  // reserved once, at the first gift, so later pushes do not reallocate it.
  void Give(List& from) {
    if (from.capacity() == 0 || from.capacity() > 64) return;
    if (_lists.capacity() == 0) _lists.reserve(kKept);
    if (_lists.size() >= kKept) return;
    from.clear();
    _lists.push_back(std::move(from));
  }

 private:
  static constexpr size_t kKept = 64;
  std::vector<List> _lists;
};
ListPool<SceneObject::ComponentList>& ComponentLists() {
  static auto* pool = new ListPool<SceneObject::ComponentList>;  // outlives every object
  return *pool;
}
ListPool<SceneObject::ObjectList>& ChildLists() {
  static auto* pool = new ListPool<SceneObject::ObjectList>;
  return *pool;
}
}  // namespace

SceneObject::SceneObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)) {
  ComponentLists().Take(_components);
  ChildLists().Take(_children);
}

SceneObject::~SceneObject() {
  // Children first, then components, the transform last (components may read it on the way).
  // The deepest go first, from a list rather than by recursion, so that a deep subtree needs no
  // deep stack; each child's parent is still whole while it goes.
  if (std::any_of(_children.begin(), _children.end(), [](const auto& c) { return !c->_children.empty(); })) {
    std::vector<std::unique_ptr<SceneObject>> doomed;
    // Pushing in reverse puts the first child at the back, where it is taken first. With children
    // A (holding A1) and B, the list goes from B, A to B, A, A1, and they are destroyed in the
    // order A1, A, B. The lambda takes the object rather than its unique_ptr, because doomed may
    // reallocate while it grows.
    const auto takeChildren = [&doomed](SceneObject& o) {
      for (auto it = o._children.rbegin(); it != o._children.rend(); ++it) doomed.push_back(std::move(*it));
      o._children.clear();
    };
    takeChildren(*this);
    while (!doomed.empty()) {
      if (!doomed.back()->_children.empty())
        takeChildren(*doomed.back());
      else
        doomed.pop_back();  // no children left: its own destructor does not go deeper
    }
  }
  _children.clear();
  while (_components.size() > 1) _components.pop_back();
  // Popping from the back leaves index 0 for last, so the order promised above holds only while
  // the transform is the first component.
  _components.clear();
  ChildLists().Give(_children);
  ComponentLists().Give(_components);
}

Engine& SceneObject::GetEngine() const { return _scene->GetEngine(); }
EngineCore& SceneObject::GetCore() const { return _scene->GetCore(); }

// Changes the back pointer only: moving the owning entry between child lists and refreshing the
// active flags are left to the caller. The transform may still be unset here.
void SceneObject::SetParentRaw(EngineKey, SceneObject* parent) {
  _parent = parent;
  if (_transform) {
    _transform->ParentChanged();
    _transform->NotifyChanged();
  }
}

void SceneObject::RefreshActiveInHierarchy() {
  _activeInHierarchy = _activeSelf && (!_parent || _parent->_activeInHierarchy);
  if (_children.empty()) return;
  // Iterative: a deep subtree must not need a deep stack. The stack's room is kept from one call
  // to the next (no user code runs inside), so showing or hiding a screen during play allocates
  // nothing.
  thread_local std::vector<SceneObject*> stack;
  stack.clear();
  stack.push_back(this);
  // An object's flag is written before its children are pushed, so each child reads its parent's
  // new value. An object with its own flag on still ends up inactive under an inactive parent.
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->_activeInHierarchy = o->_activeSelf && (!o->_parent || o->_parent->_activeInHierarchy);
    for (auto& c : o->_children) stack.push_back(c.get());
  }
}

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  const bool wasActive = _activeInHierarchy;
  _activeSelf = active;
  RefreshActiveInHierarchy();
  // Hooks run only if the effective state changed. Switching on an object under a hidden parent
  // sets its own flag, but both hierarchy values are false, so nothing is activated until the
  // parent is shown.
  if (_scene->Building() || wasActive == _activeInHierarchy) return;
  if (_activeInHierarchy)
    lifecycle::Activate(*this);
  else
    lifecycle::Deactivate(*this);
}

int SceneObject::SiblingIndex() const {
  const auto& list = _parent ? _parent->_children : _scene->Roots();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void SceneObject::SetSiblingIndex(int index) {
  auto& list = _parent ? _parent->_children : _scene->RootList();
  const int from = SiblingIndex();
  if (from < 0) return;
  // The index counts positions after the object has been taken out. In A, B, C, D, moving A to 2
  // leaves B, C, D and then gives B, C, A, D. An index of 9 is clamped to 3, which is the end of
  // the shortened list.
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  auto mine = std::move(list[from]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + index, std::move(mine));
  _scene->NoteObjectMoved(*this);
}

// Walks up the parent chain, so the cost is the depth. An object does not count as its own
// descendant, which is why SetParent tests for itself separately.
bool SceneObject::IsDescendantOf(const SceneObject& other) const {
  for (const SceneObject* p = _parent; p; p = p->_parent)
    if (p == &other) return true;
  return false;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  if (parent && (parent == this || parent->IsDescendantOf(*this))) {
    Log::ErrorF("Cannot parent '{}' under its own descendant '{}'", _name, parent->Name());
    return;
  }
  if (parent && &parent->GetScene() != _scene) {
    Log::ErrorF("Cannot parent '{}' under an object of another scene", _name);
    return;
  }
  // The world placement is read before the move, since afterwards it would be worked out from the
  // new parent.
  Transform& t = *_transform;
  const Vec3 worldPos = t.Position();
  const Quat worldRot = t.Rotation();
  const Vec3 worldScale = t.LossyScale();

  auto& from = _parent ? _parent->_children : _scene->RootList();
  auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
  // The local pointer owns the object between the two lists; without it, the erase would destroy
  // the object. It joins the new list as the last sibling.
  std::unique_ptr<SceneObject> mine = std::move(*it);
  from.erase(it);
  auto& to = parent ? parent->_children : _scene->RootList();
  to.push_back(std::move(mine));
  const bool wasActive = _activeInHierarchy;
  _parent = parent;
  RefreshActiveInHierarchy();
  _scene->NoteObjectMoved(*this);
  t.ParentChanged();

  if (worldPositionStays) {
    t.SetPosition(worldPos);
    t.SetRotation(worldRot);
    // Local scale is world scale divided by the parent's, axis by axis: a world scale of 2 under a
    // parent scaled by 4 becomes 0.5. An axis where the parent's scale is 0 cannot be divided, so
    // it takes the world value unchanged.
    const Vec3 ps = parent ? parent->GetTransform().LossyScale() : Vec3(1);
    t.SetLocalScale(Vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                         ps.z != 0 ? worldScale.z / ps.z : worldScale.z));
  } else {
    t.NotifyChanged();
  }
  if (_scene->Building() || wasActive == _activeInHierarchy) return;
  if (_activeInHierarchy)
    lifecycle::Activate(*this);
  else
    lifecycle::Deactivate(*this);
}

Component* SceneObject::AddComponentRaw(EngineKey key, std::unique_ptr<Component> c, const ClassDescriptor& type) {
  c->Attach(key, this, &type, type.hooks);
  _components.push_back(std::move(c));
  _scene->NoteComponentAdded(*this);
  return _components.back().get();
}

// Passes ownership to the caller, or returns null if the component is not on this object. The
// scene is told after the entry has left the list, but while the component is still alive.
std::unique_ptr<Component> SceneObject::RemoveComponentRaw(EngineKey, Component* c) {
  auto it = std::find_if(_components.begin(), _components.end(), [c](const auto& p) { return p.get() == c; });
  if (it == _components.end()) return nullptr;
  auto out = std::move(*it);
  _components.erase(it);
  _scene->NoteComponentRemoved(*out);
  return out;
}

Component* SceneObject::AddComponent(const ClassDescriptor& type) {
  if (!type.create) {
    Log::ErrorF("Cannot add component {} to '{}': the class is abstract", type.name, _name);
    return nullptr;
  }
  if (type.isTransform) {
    Log::ErrorF("Cannot add a second transform ({}) to '{}'", type.name, _name);
    return nullptr;
  }
  // Required types go in first, so they stand earlier in the list and are activated before the
  // component that needs them. A derived class already present meets the requirement. The
  // recursion needs requirements that do not form a cycle, because a component enters the list
  // only after its own requirements.
  for (auto req : type.required) {
    const ClassDescriptor* r = req();
    if (!GetComponent(*r)) AddComponent(*r);
  }
  Component* c = AddComponentRaw(EngineKey{}, type.create(), type);
  if (!_scene->Building()) lifecycle::ActivateComponent(*c);
  return c;
}

Component* SceneObject::GetComponent(const ClassDescriptor& type) const {
  for (const auto& c : _components)
    if (c->Descriptor().IsA(type)) return c.get();
  return nullptr;
}

std::vector<Component*> SceneObject::GetComponents(const ClassDescriptor& type) const {
  std::vector<Component*> out;
  for (const auto& c : _components)
    if (c->Descriptor().IsA(type)) out.push_back(c.get());
  return out;
}

Component* SceneObject::GetComponentInChildren(const ClassDescriptor& type, bool includeInactive) const {
  Component* found = nullptr;
  WalkChildren<Component>(includeInactive, [&](const SceneObject& o) {
    // Returning false has to skip only what lies below an object, since WalkChildren answers the
    // same for inactive objects whose siblings still count. Siblings may therefore be visited
    // after a match, and the test keeps the first one.
    if (!found) found = o.GetComponent(type);
    return found == nullptr;
  });
  return found;
}

std::vector<Component*> SceneObject::GetComponentsInChildren(const ClassDescriptor& type, bool includeInactive) const {
  std::vector<Component*> out;
  WalkChildren<Component>(includeInactive, [&](const SceneObject& o) {
    for (const auto& c : o._components)
      if (c->Descriptor().IsA(type)) out.push_back(c.get());
    return true;
  });
  return out;
}

// Goes down one name at a time, taking the first child with that name and not trying a later
// namesake if the rest of the path fails. Inactive children are found too. An empty path gives
// this object, and a missing name gives null.
SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts and "." stay on the current object, so "a//b/./c" finds the same child as
    // "a/b/c".
    if (part.empty() || part == ".") continue;
    const SceneObject* next = nullptr;
    for (const auto& c : cur->_children)
      if (c->Name() == part) {
        next = c.get();
        break;
      }
    cur = next;
  }
  return const_cast<SceneObject*>(cur);
}

}  // namespace engine
