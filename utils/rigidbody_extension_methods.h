#pragma once
// Shortcuts on rigid bodies: velocity direction, a jump, constraint masks and kinematic turns.
#include "engine/math.h"
#include "engine/physics/rigidbody.h"
#include "engine/transform.h"

namespace utils {

class RigidbodyExtensionMethods {
 public:
  RigidbodyExtensionMethods() = delete;
  using Rigidbody = engine::Rigidbody;
  using Space = engine::Space;

  // The velocity becomes direction * the current speed; direction is not normalised.
  static void ChangeDirection(Rigidbody& rigidbody, const engine::Vec3& direction);
  // Adds the body's up vector * jumpForce as a change of velocity, whatever the mass.
  static void Jump(Rigidbody& rigidbody, float jumpForce = 5);
  // Each replaces the whole constraint mask.
  static void FreezePosition(Rigidbody& rigidbody);  // 14
  static void FreezeRotation(Rigidbody& rigidbody);  // 112
  static void FreezeAll(Rigidbody& rigidbody);       // 126

  // Turns through the physics step's kinematic move: about the body's own axes (Self) or about
  // the world's (World), with the same result as Transform::Rotate on its object.
  static void Rotate(Rigidbody& rigidbody, float xAngle, float yAngle, float zAngle, Space relativeTo = Space::Self);
  static void Rotate(Rigidbody& rigidbody, const engine::Vec3& eulerAngles, Space relativeTo = Space::Self);
  static void Rotate(Rigidbody& rigidbody, const engine::Vec3& axis, float angle, Space relativeTo = Space::Self);
};

}  // namespace utils
