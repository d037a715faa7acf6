#pragma once
// Whether the pointer is over a UI element right now, and what lies under it.
#include <vector>

#include "engine/ui/event_system.h"

namespace ui {

class UiHelper {
 public:
  UiHelper() = delete;

  // The UI elements under the pointer, topmost first. The list is shared and refilled by every
  // call (so a hit test allocates nothing once it has grown); it is valid until the next call.
  static const std::vector<engine::RaycastResult>& RaycastMouse();
  // True at the first valid hit (one that names a UI object and the canvas that found it).
  static bool IsOnUi();

 private:
  static std::vector<engine::RaycastResult>& Results();
};

}  // namespace ui
