#include "engine/scene.h"

#include <algorithm>

#include "engine/lifecycle.h"
#include "engine/transform.h"

namespace engine {

Scene::Scene(Engine& engine, EngineCore& core, std::string name, int buildIndex, std::filesystem::path file)
    : _engine(&engine), _core(&core), _name(std::move(name)), _buildIndex(buildIndex), _file(std::move(file)) {
  // Room for a frame's worth of pickups, so that mending the lists in play allocates nothing.
  _made.reserve(64);
  _removed.reserve(256);
  _scratch.reserve(64);
  _scratchBits.reserve(64);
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

namespace {
constexpr uint8_t kMaybeWaiting = 0x80;  // in _orderBits: not known to have had its first frame
}  // namespace

uint8_t Scene::BitsOf(const Component& c) {
  const uint32_t h = c.Hooks();
  uint8_t bits = 0;
  if (h & kHookFixedUpdate) bits |= 1u << static_cast<int>(HookList::FixedUpdate);
  if (h & kHookUpdate) bits |= 1u << static_cast<int>(HookList::Update);
  if (h & kHookLateUpdate) bits |= 1u << static_cast<int>(HookList::LateUpdate);
  if (h & kHookOnGUI) bits |= 1u << static_cast<int>(HookList::OnGUI);
  if (!c.Life().started) bits |= kMaybeWaiting;
  return bits;
}

void Scene::NoteComponentRemoved(const Component& c) {
  ++_structureVersion;
  if (_orderDirty || c.GetSceneObject().MadeInEpoch() == _epoch) return;  // not in the lists yet
  _removed.push_back({&c, BitsOf(c)});
}

void Scene::NoteObjectRemoved(const SceneObject& o) {
  ++_structureVersion;
  if (_orderDirty) return;
  detail::WalkDepthFirst(o, [&](const SceneObject& x) {
    if (x.MadeInEpoch() != _epoch)
      for (const auto& c : x.Components()) _removed.push_back({c.get(), BitsOf(*c)});
    return true;
  });
}

void Scene::NoteObjectMoved(SceneObject& o) {
  // Out of its old place in the lists and back in at its new one, as if destroyed and made.
  NoteObjectRemoved(o);
  if (_orderDirty) return;
  o.SetMadeInEpoch(EngineKey{}, _epoch);
  if (!o.Parent() || o.Parent()->MadeInEpoch() != _epoch) _made.emplace_back(&o);
}

bool Scene::TakeOutRemoved() {
  // Removed components are only compared by address: nothing new is in the lists yet. A
  // destroyed subtree's components lie together in scene order, and what is destroyed one frame
  // after another (pickups along the track) lies close to what went before, so each search
  // starts where the last one ended, also the last time.
  size_t hint = std::min(_removeHint, _order.size());
  size_t first = _order.size();  // the lists before the first removed entry stay as they are
  for (const Removed& r : _removed) {
    const auto from = _order.begin() + static_cast<std::ptrdiff_t>(hint);
    auto it = std::find(from, _order.end(), r.c);
    if (it == _order.end()) {
      it = std::find(_order.begin(), from, r.c);
      if (it == from) return false;
    }
    hint = static_cast<size_t>(it - _order.begin());
    first = std::min(first, hint);
    *it = nullptr;
    for (int l = 0; l < static_cast<int>(HookList::Count); ++l) {
      if (!(r.bits & (1u << l))) continue;
      auto& list = _hookLists[l];
      auto at = std::find(list.begin(), list.end(), r.c);
      if (at == list.end()) return false;
      list.erase(at);
    }
    if (r.bits & kMaybeWaiting) {
      auto at = std::find(_pendingStart.begin(), _pendingStart.end(), r.c);
      if (at != _pendingStart.end()) _pendingStart.erase(at);
    }
  }
  size_t w = first;
  for (size_t i = first; i < _order.size(); ++i) {
    if (!_order[i]) continue;
    _order[w] = _order[i];
    _orderBits[w] = _orderBits[i];
    ++w;
  }
  _order.resize(w);
  _orderBits.resize(w);
  _removeHint = hint;
  return true;
}

bool Scene::InsertMade(SceneObject& o) {
  if (o.MadeInEpoch() != _epoch) return true;  // in already, with a subtree it belongs to
  for (const SceneObject* p = o.Parent(); p; p = p->Parent())
    if (p->MadeInEpoch() == _epoch) return true;  // goes in with that subtree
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
  const size_t index = static_cast<size_t>(at - _order.begin());
  _scratch.clear();
  detail::WalkDepthFirst(o, [&](SceneObject& x) {
    for (const auto& c : x.Components()) _scratch.push_back(c.get());
    x.SetMadeInEpoch(EngineKey{}, _epoch - 1);  // in the lists now: a place to insert before
    return true;
  });
  _scratchBits.clear();
  for (const Component* c : _scratch) _scratchBits.push_back(BitsOf(*c));
  // Into each hook list and the waiting list just after the nearest earlier entry that is in it
  // (the bits say which are, without reading the components; "waiting" is confirmed by reading).
  for (int l = 0; l <= static_cast<int>(HookList::Count); ++l) {
    const bool waiting = l == static_cast<int>(HookList::Count);
    const uint8_t bit = waiting ? kMaybeWaiting : static_cast<uint8_t>(1u << l);
    auto& list = waiting ? _pendingStart : _hookLists[l];
    bool any = false;
    for (uint8_t b : _scratchBits) any = any || (b & bit);
    if (!any) continue;
    size_t pos = 0;
    for (size_t i = index; i-- > 0;) {
      if (!(_orderBits[i] & bit)) continue;
      if (waiting && _order[i]->Life().started) {
        _orderBits[i] &= static_cast<uint8_t>(~kMaybeWaiting);  // started for good
        continue;
      }
      auto it = std::find(list.begin(), list.end(), _order[i]);
      if (it == list.end()) return false;
      pos = static_cast<size_t>(it - list.begin()) + 1;
      break;
    }
    size_t k = 0;
    for (size_t j = 0; j < _scratch.size(); ++j)
      if (_scratchBits[j] & bit) list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos + k++), _scratch[j]);
  }
  _order.insert(at, _scratch.begin(), _scratch.end());
  _orderBits.insert(_orderBits.begin() + static_cast<std::ptrdiff_t>(index), _scratchBits.begin(), _scratchBits.end());
  return true;
}

void Scene::Rebuild() {
  if (!ListsStale() || _walking > 0) return;
  if (!_orderDirty) {
    // Objects made and destroyed, components removed: the lists are mended, not walked again.
    // Anything unexpected (which a whole walk would set right) walks.
    if (!TakeOutRemoved()) _orderDirty = true;
    for (size_t i = 0; i < _made.size() && !_orderDirty; ++i)
      if (SceneObject* o = _made[i].Get(); o && !InsertMade(*o)) _orderDirty = true;
  }
  _removed.clear();
  _made.clear();
  ++_epoch;
  if (!_orderDirty) return;
  _order.clear();
  _orderBits.clear();
  ForEachObject([&](SceneObject& o) {
    for (const auto& c : o.Components()) _order.push_back(c.get());
  });
  for (auto& l : _hookLists) l.clear();
  _pendingStart.clear();
  for (Component* c : _order) {
    const uint8_t bits = BitsOf(*c);
    _orderBits.push_back(bits);
    for (int l = 0; l < static_cast<int>(HookList::Count); ++l)
      if (bits & (1u << l)) _hookLists[l].push_back(c);
    if (bits & kMaybeWaiting) _pendingStart.push_back(c);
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
