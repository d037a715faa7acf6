/*
 * Builds a random opaque colour from one random direction.
 */
#include "utils/color_extension_methods.h"

#include "engine/engine.h"
#include "utils/float_extension_methods.h"

namespace utils {

engine::Color ColorExtensionMethods::MakeRandomColor(const engine::Color&, float minClamp) {
  const engine::Vec3 v = engine::GameRandom().OnUnitSphere();
  // With minClamp 0.5, a coordinate of 0.2 gives 0.6, 0.4 gives 1, and negative ones give 0.5.
  return engine::Color{FloatExtensionMethods::Clamp(3.0f * v.x, minClamp, 1.0f),
                       FloatExtensionMethods::Clamp(3.0f * v.y, minClamp, 1.0f),
                       FloatExtensionMethods::Clamp(3.0f * v.z, minClamp, 1.0f), 1.0f};
}

}  // namespace utils
