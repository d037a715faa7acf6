#pragma once
// Pointer helpers. The pointer is in pixels with the origin at the bottom-left of the screen.
#include "engine/math.h"

namespace utils {

class InputNormalized {
 public:
  InputNormalized() = delete;
  // The pointer in screen units: (0, 0) bottom-left, (1, 1) top-right.
  static engine::Vec2 GetMousePos();
};

class InputExtensionMethods {
 public:
  InputExtensionMethods() = delete;
  // Per axis: -1 when clickPoint lies beyond the pointer, +1 when before it, 0 when equal;
  // compared against the raw pointer position in pixels.
  static engine::Vec2 GetDragDirection(const engine::Vec2& clickPoint);
};

}  // namespace utils
