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
  raw->SetParentRaw(parent);
  (parent ? parent->ChildList() : _roots).push_back(std::move(obj));
  const ClassDescriptor& tt = transformType ? *transformType : Registry::Of<Transform>();
  auto* t = static_cast<Transform*>(raw->AddComponentRaw(tt.create(), tt));
  raw->SetTransformRaw(t);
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

const std::vector<Component*>& Scene::ComponentsInOrder() {
  if (_orderDirty && _walking == 0) {
    _order.clear();
    ForEachObject([&](SceneObject& o) {
      for (const auto& c : o.Components()) _order.push_back(c.get());
    });
    _orderDirty = false;
  }
  return _order;
}

}  // namespace engine
