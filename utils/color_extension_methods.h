#pragma once
#include "engine/math.h"

namespace utils {

class ColorExtensionMethods {
 public:
  ColorExtensionMethods() = delete;
  // A bright random colour from the engine's global generator; `color` is not read. Each channel
  // is 3 * (a unit-sphere coordinate) clamped to [minClamp, 1]; alpha is 1.
  static engine::Color MakeRandomColor(const engine::Color& color, float minClamp);
};

}  // namespace utils
