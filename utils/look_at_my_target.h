#pragma once
#include "engine/transform.h"

namespace utils {

class LookAtMyTarget {
 public:
  LookAtMyTarget() = delete;
  // Turns the transform part of the way toward looking at target (world up as up): a spherical
  // interpolation from its rotation with t = rotationDeltaTime clamped to [0, 1]. Called every
  // frame with a small t it turns smoothly.
  static void LookAtThis(engine::Transform& lookingTransform, const engine::Vec3& target, float rotationDeltaTime);
};

}  // namespace utils
