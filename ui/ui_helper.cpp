/*
 * Raycasts the UI at the current pointer position into one shared list; IsOnUi refills it too, so
 * it overwrites hits a caller still holds from RaycastMouse.
 */
#include "ui/ui_helper.h"

#include "engine/engine.h"

namespace ui {

std::vector<engine::RaycastResult>& UiHelper::Results() {
  static std::vector<engine::RaycastResult> results;
  return results;
}

const std::vector<engine::RaycastResult>& UiHelper::RaycastMouse() {
  auto& results = Results();
  // Cleared before the lookups, so without an engine or event system the result is empty, not the
  // previous call's hits, and IsOnUi gives false.
  results.clear();
  engine::Engine* e = engine::Engine::CurrentOrNull();
  engine::EventSystem* events = e ? engine::EventSystem::Of(*e) : nullptr;
  if (events) events->RaycastAll(e->GetInput().PointerPosition(), results);
  return results;
}

bool UiHelper::IsOnUi() {
  for (const engine::RaycastResult& hit : RaycastMouse())
    if (hit.IsValid()) return true;
  return false;
}

}  // namespace ui
