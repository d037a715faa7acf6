#include "engine/ui/event_system.h"

#include <algorithm>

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

void EventSystem::RaycastAll(Vec2 screenPoint, std::vector<RaycastResult>& results) {
  results.clear();
  if (!_engine.HasScene()) return;
  int depth = 0;
  _engine.ActiveScene().ForEachObject([&](SceneObject& o) {
    if (!o.ActiveInHierarchy()) return;
    for (const auto& comp : o.Components()) {
      auto* g = dynamic_cast<Graphic*>(comp.get());
      if (!g) continue;
      const int order = depth++;
      if (!g->raycastTarget || !g->Enabled()) continue;
      RectTransform* rect = g->GetRectTransform();
      Canvas* canvas = g->GetCanvas();
      if (!rect || !canvas || !canvas->IsActiveAndEnabled()) continue;
      Canvas& root = canvas->RootCanvas();
      if (!RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, nullptr)) continue;
      results.push_back(RaycastResult{&o, g, canvas, root.sortingOrder, order, screenPoint});
    }
  });
  std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    return a.depth > b.depth;
  });
}

}  // namespace engine
