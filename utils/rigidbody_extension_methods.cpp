#include "utils/rigidbody_extension_methods.h"

using engine::Vec3;

void RigidbodyExtensionMethods::ChangeDirection(Rigidbody& rb, const Vec3& direction) {
  rb.velocity = direction * glm::length(rb.velocity);
}

void RigidbodyExtensionMethods::Jump(Rigidbody& rb, float jumpForce) {
  rb.AddForce(rb.Rotation() * Vec3(0, 1, 0) * jumpForce, engine::ForceMode::VelocityChange);
}

void RigidbodyExtensionMethods::FreezePosition(Rigidbody& rb) { rb.constraints = engine::kFreezePosition; }
void RigidbodyExtensionMethods::FreezeRotation(Rigidbody& rb) { rb.constraints = engine::kFreezeRotation; }
void RigidbodyExtensionMethods::FreezeAll(Rigidbody& rb) { rb.constraints = engine::kFreezeAll; }

void RigidbodyExtensionMethods::Rotate(Rigidbody& rb, float xAngle, float yAngle, float zAngle, Space relativeTo) {
  Rotate(rb, Vec3(xAngle, yAngle, zAngle), relativeTo);
}

void RigidbodyExtensionMethods::Rotate(Rigidbody& rb, const Vec3& eulerAngles, Space relativeTo) {
  const Vec3 angles = relativeTo == Space::Self ? rb.Rotation() * eulerAngles : eulerAngles;
  rb.MoveRotation(rb.Rotation() * engine::EulerToQuat(angles));
}

void RigidbodyExtensionMethods::Rotate(Rigidbody& rb, const Vec3& axis, float angle, Space relativeTo) {
  Vec3 worldAxis = relativeTo == Space::Self ? rb.Rotation() * axis : axis;
  // A zero axis is no turn (normalising it would give NaN).
  if (glm::length(worldAxis) < 1e-6f) return;
  rb.MoveRotation(rb.Rotation() * engine::AngleAxis(angle, worldAxis));
}
