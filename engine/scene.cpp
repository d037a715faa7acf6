#include "engine/scene.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/lifecycle.h"
#include "engine/transform.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int buildIndex, std::filesystem::path file)
    : _engine(&engine), _name(std::move(name)), _buildIndex(buildIndex), _file(std::move(file)) {
  // Room for a frame's worth of pickups, so that mending the lists in play allocates nothing.
  _made.reserve(64);
  _removed.reserve(256);
  _scratch.reserve(64);
}

Scene::~Scene() { _roots.clear(); }

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent, const ClassDescriptor* transformType) {
  auto obj = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject* raw = obj.get();
  const EngineKey key{};
  raw->SetMadeInEpoch(key, _epoch);
  raw->SetParentRaw(key, parent);
  (parent ? parent->ChildList(key) : _roots).push_back(std::move(obj));
  const ClassDescriptor& tt = transformType ? *transformType : Registry::Of<Transform>();
  auto* t = static_cast<Transform*>(raw->AddComponentRaw(key, tt.create(), tt));
  raw->SetTransformRaw(key, t);
  raw->RefreshActiveInHierarchy();
  NoteObjectMade(*raw);
  if (!Building()) lifecycle::Activate(*raw);
  return raw;
}

SceneObject* Scene::Find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& r : _roots) {
    if (r->Name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    if (SceneObject* o = r->Find(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
  SceneObject* found = nullptr;
  ForEachObject([&](SceneObject& o) {
    if (!found && o.ActiveInHierarchy() && o.CompareTag(tag)) found = &o;
  });
  return found;
}

Component* Scene::FindFirst(const ClassDescriptor& type, bool includeInactive) const {
  Component* found = nullptr;
  ForEachObject([&](SceneObject& o) {
    if (found || (!includeInactive && !o.ActiveInHierarchy())) return;
    found = o.GetComponent(type);
  });
  return found;
}

std::vector<Component*> Scene::FindAll(const ClassDescriptor& type, bool includeInactive) const {
  std::vector<Component*> out;
  ForEachObject([&](SceneObject& o) {
    if (!includeInactive && !o.ActiveInHierarchy()) return;
    for (const auto& c : o.Components())
      if (c->Descriptor().IsA(type)) out.push_back(c.get());
  });
  return out;
}

void Scene::NoteObjectMade(SceneObject& o) {
  ++_structureVersion;
  if (_orderDirty) return;
  // Part of a subtree made since the lists were derived: found with that subtree's root.
  if (o.Parent() && o.Parent()->MadeInEpoch() == _epoch) return;
  _made.emplace_back(&o);
}

void Scene::NoteComponentAdded(SceneObject& o) {
  ++_structureVersion;
  // On a new object it is found with the object; elsewhere its place needs the whole walk.
  if (o.MadeInEpoch() != _epoch) _orderDirty = true;
}

void Scene::NoteComponentRemoved(const Component& c) {
  ++_structureVersion;
  if (!_orderDirty) _removed.push_back(&c);
}

void Scene::NoteObjectRemoved(const SceneObject& o) {
  ++_structureVersion;
  if (_orderDirty) return;
  detail::WalkDepthFirst(o, [&](const SceneObject& x) {
    for (const auto& c : x.Components()) _removed.push_back(c.get());
    return true;
  });
}

bool Scene::InsertMade(SceneObject& o) {
  // The subtree's place in scene order is just before the first older object that follows it
  // depth first: the next sibling already in the list, of it or of the nearest parent that has
  // one. (Siblings that are new are subtrees made since, inserted already or still to come.)
  const Component* anchor = nullptr;
  for (const SceneObject* x = &o; x && !anchor; x = x->Parent()) {
    const SceneObject* parent = x->Parent();
    const size_t n = parent ? parent->ChildCount() : _roots.size();
    bool after = false;
    for (size_t i = 0; i < n && !anchor; ++i) {
      const SceneObject* s = parent ? parent->Child(i) : _roots[i].get();
      if (s == x) after = true;
      else if (after && s->MadeInEpoch() != _epoch && !s->Components().empty()) anchor = s->Components().front().get();
    }
    if (!after) return false;  // not in the tree where it says it is
  }
  auto at = _order.end();
  if (anchor) {
    at = std::find(_order.begin(), _order.end(), anchor);
    if (at == _order.end()) return false;
  }
  _scratch.clear();
  detail::WalkDepthFirst(o, [&](SceneObject& x) {
    for (const auto& c : x.Components()) _scratch.push_back(c.get());
    return true;
  });
  _order.insert(at, _scratch.begin(), _scratch.end());
  o.SetMadeInEpoch(EngineKey{}, _epoch - 1);  // in the list now: a place to insert before
  return true;
}

void Scene::Rebuild() {
  if (!ListsStale() || _walking > 0) return;
  if (!_orderDirty) {
    // Objects made and destroyed, components removed: the lists are mended, not walked again.
    // Removed components are only compared by address, before anything new goes in.
    if (!_removed.empty()) {
      std::sort(_removed.begin(), _removed.end());
      std::erase_if(_order, [&](const Component* c) { return std::binary_search(_removed.begin(), _removed.end(), c); });
    }
    for (const Handle<SceneObject>& h : _made) {
      SceneObject* o = h.Get();
      if (o && !InsertMade(*o)) {
        _orderDirty = true;
        break;
      }
    }
  }
  _removed.clear();
  _made.clear();
  if (_orderDirty) {
    _order.clear();
    ForEachObject([&](SceneObject& o) {
      for (const auto& c : o.Components()) _order.push_back(c.get());
    });
  }
  ++_epoch;
  for (auto& l : _hookLists) l.clear();
  _pendingStart.clear();
  for (Component* c : _order) {
    const uint32_t h = c->Hooks();
    if (h & kHookFixedUpdate) _hookLists[static_cast<int>(HookList::FixedUpdate)].push_back(c);
    if (h & kHookUpdate) _hookLists[static_cast<int>(HookList::Update)].push_back(c);
    if (h & kHookLateUpdate) _hookLists[static_cast<int>(HookList::LateUpdate)].push_back(c);
    if (h & kHookOnGUI) _hookLists[static_cast<int>(HookList::OnGUI)].push_back(c);
    if (!c->Life().started) _pendingStart.push_back(c);
  }
  _orderDirty = false;
}

const std::vector<Component*>& Scene::ComponentsInOrder() {
  Rebuild();
  return _order;
}

const std::vector<Component*>& Scene::ComponentsWith(HookList hook) {
  Rebuild();
  return _hookLists[static_cast<int>(hook)];
}

std::vector<Component*>& Scene::PendingStart() {
  Rebuild();
  return _pendingStart;
}

}  // namespace engine
