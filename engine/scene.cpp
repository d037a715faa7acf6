#include "engine/scene.h"

#include "engine/engine.h"
#include "engine/lifecycle.h"
#include "engine/transform.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int buildIndex, std::filesystem::path file)
    : _engine(&engine), _name(std::move(name)), _buildIndex(buildIndex), _file(std::move(file)) {}

Scene::~Scene() { _roots.clear(); }

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent, const ClassDescriptor* transformType) {
  auto obj = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject* raw = obj.get();
  const EngineKey key{};
  raw->SetParentRaw(key, parent);
  (parent ? parent->ChildList(key) : _roots).push_back(std::move(obj));
  const ClassDescriptor& tt = transformType ? *transformType : Registry::Of<Transform>();
  auto* t = static_cast<Transform*>(raw->AddComponentRaw(key, tt.create(), tt));
  raw->SetTransformRaw(key, t);
  raw->RefreshActiveInHierarchy();
  MarkStructureChanged();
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

void Scene::Rebuild() {
  if (!_orderDirty || _walking > 0) return;
  _order.clear();
  for (auto& l : _hookLists) l.clear();
  _pendingStart.clear();
  ForEachObject([&](SceneObject& o) {
    for (const auto& c : o.Components()) _order.push_back(c.get());
  });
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
