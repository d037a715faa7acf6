#include "utils/rigidbody_extension_methods.h"

namespace utils {

using engine::Quat;
using engine::Vec3;

namespace {

// The turn composed on the side its frame asks for: after the rotation for the body's own axes,
// before it for world axes (as Transform::Rotate does).
void MoveRotationBy(engine::Rigidbody& rb, const Quat& turn, engine::Space relativeTo) {
  const Quat current = rb.Rotation();
  rb.MoveRotation(relativeTo == engine::Space::Self ? current * turn : turn * current);
}

}  // namespace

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
  MoveRotationBy(rb, engine::EulerToQuat(eulerAngles), relativeTo);
}

void RigidbodyExtensionMethods::Rotate(Rigidbody& rb, const Vec3& axis, float angle, Space relativeTo) {
  // A zero axis is no turn (normalising it would give NaN).
  if (glm::length(axis) < 1e-6f) return;
  MoveRotationBy(rb, engine::AngleAxis(angle, axis), relativeTo);
}

}  // namespace utils
