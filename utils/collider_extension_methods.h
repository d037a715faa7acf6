#pragma once
// Ground tests for the capsule and sphere colliders of a character: a short ray down from just
// above the collider's lowest point, accepted on slopes below slopeLimit degrees.
#include "engine/physics/collider.h"

namespace utils {

class ColliderExtensionMethods {
 public:
  ColliderExtensionMethods() = delete;
  static bool IsGrounded(const engine::CapsuleCollider& collider, float slopeLimit = 45);
  static bool IsGrounded(const engine::SphereCollider& collider, float slopeLimit = 45);
};

}  // namespace utils
