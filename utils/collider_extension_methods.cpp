#include "utils/collider_extension_methods.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "engine/transform.h"

namespace utils {

using engine::Vec3;

namespace {

// localBottom and localRadius in the collider's local units.
bool GroundTest(const engine::Collider& self, const Vec3& localBottom, float localRadius, float slopeLimit) {
  const engine::Transform& t = self.GetTransform();
  const Vec3 bottom = t.TransformPoint(localBottom);
  // The radius as the transform scales it along x.
  const float radius = glm::length(t.TransformPoint(Vec3(localRadius, 0, 0)) - t.TransformPoint(Vec3(0)));
  const Vec3 up = t.Up();
  // The ray starts inside the collider itself; the engine's rays do not hit a shape they start in.
  const auto hit = engine::Physics::Raycast(bottom + up * 0.01f, -up, radius * 5);
  if (!hit) return false;
  const float cosine = std::clamp(glm::dot(glm::normalize(hit->normal), glm::normalize(up)), -1.0f, 1.0f);
  const float angle = glm::degrees(std::acos(cosine));
  if (angle >= slopeLimit) return false;
  return hit->distance < radius / std::cos(angle * 0.017453292f) - radius + 0.02f;
}

}  // namespace

bool ColliderExtensionMethods::IsGrounded(const engine::CapsuleCollider& c, float slopeLimit) {
  const float height = std::max(c.Height(), c.Radius() * 2);
  return GroundTest(c, c.Center() + Vec3(0, -1, 0) * (height * 0.5f), c.Radius(), slopeLimit);
}

bool ColliderExtensionMethods::IsGrounded(const engine::SphereCollider& c, float slopeLimit) {
  return GroundTest(c, c.Center() + Vec3(0, -1, 0) * c.Radius(), c.Radius(), slopeLimit);
}

}  // namespace utils
