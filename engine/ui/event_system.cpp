#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {

void EventSystem::Register(Canvas& canvas) {
  for (const auto& c : _canvases)
    if (c.Get() == &canvas) return;
  _canvases.emplace_back(&canvas);
}

void EventSystem::RegisterJoystick(VariableJoystick& joystick) {
  for (const auto& j : _joysticks)
    if (j.Get() == &joystick) return;
  _joysticks.emplace_back(&joystick);
}

void EventSystem::SceneUnloading(Scene&) {
  _canvases.clear();
  _graphics.clear();
  _targets.clear();
  _targetInfo.clear();
  _targetsStale = true;
  _joysticks.clear();
  _pressed = nullptr;
}

void EventSystem::AfterInput(Scene&) {
  const Input& in = _engine.GetInput();
  std::erase_if(_canvases, [](const Handle<Canvas>& c) { return !c; });
  // Indexed: a layout never adds canvases, but stay safe against it.
  for (size_t i = 0; i < _canvases.size(); ++i) {
    Canvas* c = _canvases[i].Get();
    if (c && &c->RootCanvas() == c) c->UpdateLayout(in.ScreenWidth(), in.ScreenHeight());
  }
  std::erase_if(_joysticks, [](const Handle<VariableJoystick>& j) { return !j; });
  for (size_t i = 0; i < _joysticks.size(); ++i)
    if (VariableJoystick* j = _joysticks[i].Get(); j && j->IsActiveAndEnabled()) j->ProcessPointer(in);
  const Vec2 pointer = in.PointerPosition();
  if (in.GetMouseButtonDown(0)) _pressed = ButtonUnder(pointer);
  if (in.GetMouseButtonUp(0)) {
    Button* pressed = _pressed.Get();
    _pressed = nullptr;
    // A click is a press and a release over the same button.
    if (pressed && ButtonUnder(pointer) == pressed && pressed->IsInteractable()) pressed->Click();
  }
}

Button* EventSystem::ButtonUnder(Vec2 screenPoint) {
  const RaycastResult top = RaycastTop(screenPoint);
  SceneObject* o = top.gameObject.Get();
  return o ? o->GetComponentInParent<Button>() : nullptr;
}

RaycastResult EventSystem::RaycastTop(Vec2 screenPoint) {
  RaycastAll(screenPoint, _scratch);
  return _scratch.empty() ? RaycastResult{} : _scratch.front();
}

void EventSystem::RegisterGraphic(Graphic& graphic) {
  for (const auto& g : _graphics)
    if (g.Get() == &graphic) return;
  _graphics.emplace_back(&graphic);
  _targetsStale = true;
}

void EventSystem::UnregisterGraphic(Graphic& graphic) {
  std::erase_if(_graphics, [&](const Handle<Graphic>& g) { return !g || g.Get() == &graphic; });
  _targetsStale = true;
}

namespace {
// The path of sibling indices from the scene's roots down to o.
void ScenePath(const SceneObject& o, std::vector<int>& path) {
  path.clear();
  for (const SceneObject* p = &o; p; p = p->Parent()) path.push_back(p->SiblingIndex());
  std::reverse(path.begin(), path.end());
}
}  // namespace

void EventSystem::RefreshTargets() {
  if (!_engine.HasScene()) {
    _targets.clear();
    _targetInfo.clear();
    return;
  }
  const uint64_t structure = _engine.GetActiveScene().StructureVersion();
  const uint64_t sizes = RectTransform::SizeVersion();
  if (!_targetsStale && structure == _builtStructure && sizes == _builtSizes) return;
  _targetsStale = false;
  _builtStructure = structure;
  _builtSizes = sizes;
  std::erase_if(_graphics, [](const Handle<Graphic>& g) { return !g; });
  auto& found = _rebuild.found;
  auto& roots = _rebuild.roots;
  found.clear();
  roots.clear();
  for (const auto& h : _graphics) {
    Graphic* g = h.Get();
    RectTransform* rect = g->GetRectTransform();
    Canvas* canvas = g->GetCanvas();
    if (!rect || !canvas) continue;
    Canvas* root = &canvas->RootCanvas();
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    found.push_back({Target{rect, root, rect->GetRect()}, TargetInfo{h, canvas, 0}});
  }
  // Drawing order is scene order: the root canvases in scene order, each one's subtree depth
  // first, an object's components in their order.
  std::vector<int>& pa = _rebuild.pathA;
  std::vector<int>& pb = _rebuild.pathB;
  std::sort(roots.begin(), roots.end(), [&](const Canvas* a, const Canvas* b) {
    ScenePath(a->GetSceneObject(), pa);
    ScenePath(b->GetSceneObject(), pb);
    return pa < pb;
  });
  const uint64_t stamp = ++_rebuild.stamp;
  auto& order = _rebuild.orderBySlot;
  int next = 0;
  auto& stack = _rebuild.stack;
  stack.clear();
  for (const Canvas* root : roots) {
    stack.push_back(&root->GetSceneObject());
    while (!stack.empty()) {
      const SceneObject* o = stack.back();
      stack.pop_back();
      if (o->Slot() >= order.size()) order.resize(o->Slot() + 1, {0, 0});
      if (order[o->Slot()].first != stamp) order[o->Slot()] = {stamp, next++};
      for (size_t i = o->ChildCount(); i-- > 0;) stack.push_back(o->Child(i));
    }
  }
  for (auto& [t, info] : found) {
    const SceneObject& o = info.graphic->GetSceneObject();
    int index = 0;
    const auto& components = o.Components();
    while (index < static_cast<int>(components.size()) &&
           components[static_cast<size_t>(index)].get() != info.graphic.Get())
      ++index;
    const auto& at = order[o.Slot()];
    info.depth = (at.first == stamp ? at.second : 0) * 64 + std::min(index, 63);
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.second.depth < b.second.depth; });
  _targets.clear();
  _targetInfo.clear();
  for (const auto& [t, info] : found) {
    _targets.push_back(t);
    _targetInfo.push_back(info);
  }
}

bool EventSystem::Contains(const Target& t, Vec2 screenPoint) const {
  if (t.root->renderMode == RenderMode::WorldSpace)
    return RectTransformUtility::RectangleContainsScreenPoint(*t.rect, screenPoint, nullptr);
  // Screen canvases: the view ray is +z through the pixel. In the element's own space (through
  // the inverse world matrix its transform caches) the ray is l0 + s * l1; it meets the
  // element's plane where z = 0.
  const Mat4& inverse = t.rect->WorldToLocal();
  const Vec4 l0 = inverse * Vec4(screenPoint, 0, 1);
  const Vec4& l1 = inverse[2];
  if (std::fabs(l1.z) < 1e-12f) return false;  // the element is seen edge on
  const float s = -l0.z / l1.z;
  return t.local.Contains(Vec2(l0.x + s * l1.x, l0.y + s * l1.y));
}

void EventSystem::RaycastAll(Vec2 screenPoint, std::vector<RaycastResult>& results) {
  results.clear();
  RefreshTargets();
  // The targets are rebuilt after any change of structure or of the set of enabled graphics, so
  // their rectangles are alive here; the flags are read only for the few elements hit.
  for (size_t i = _targets.size(); i-- > 0;) {
    const Target& t = _targets[i];
    if (!Contains(t, screenPoint)) continue;
    const TargetInfo& info = _targetInfo[i];
    Graphic* g = info.graphic.Get();
    if (!g || !g->raycastTarget || !g->Enabled() || !g->GetSceneObject().ActiveInHierarchy()) continue;
    if (!info.canvas->IsActiveAndEnabled()) continue;
    results.push_back(
        RaycastResult{&g->GetSceneObject(), g, info.canvas, t.root->sortingOrder, info.depth, screenPoint});
  }
  // Later in drawing order first already; higher sorting order before that. Hits are few, and an
  // insertion sort keeps equal orders as they are without the buffer a stable sort allocates.
  for (size_t i = 1; i < results.size(); ++i)
    for (size_t j = i; j > 0 && results[j - 1].sortingOrder < results[j].sortingOrder; --j)
      std::swap(results[j - 1], results[j]);
}

}  // namespace engine
