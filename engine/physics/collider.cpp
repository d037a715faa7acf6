/*
 * Turns the settings of box, sphere and capsule components, together with their transform, into
 * world-space shapes, and keeps the physics world informed of them. Enabling a collider registers
 * it and disabling removes it; in between, each setter stores its value and calls ShapeChanged,
 * which only marks the collider's proxy dirty. The world calls ComputeWorldShape later, when it
 * syncs for a step or a query. Nothing is cached here, so a direct call reads the transform as it
 * stands.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/engine_core.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/value_codec.h"

namespace engine {

void Collider::Describe(ClassBuilder<Collider>& c) {
  c.Setting("isTrigger", &Collider::_isTrigger);
  c.Setting("center", &Collider::_center);
}

void BoxCollider::Describe(ClassBuilder<BoxCollider>& c) {
  c.Base<Collider>();
  c.Setting("size", &BoxCollider::_size);
}

void SphereCollider::Describe(ClassBuilder<SphereCollider>& c) {
  c.Base<Collider>();
  c.Setting("radius", &SphereCollider::_radius);
}

void CapsuleCollider::Describe(ClassBuilder<CapsuleCollider>& c) {
  c.Base<Collider>();
  c.Setting("radius", &CapsuleCollider::_radius);
  c.Setting("height", &CapsuleCollider::_height);
  c.Setting("direction", &CapsuleCollider::_direction);
}

PhysicsWorld* Collider::World() const { return GetCore().GetSystem<PhysicsWorld>(); }

void Collider::OnEnable() {
  if (PhysicsWorld* w = World()) w->AddCollider(*this);
}

void Collider::OnDisable() {
  if (PhysicsWorld* w = World()) w->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
  // Without a proxy there is nothing to mark, and no change is lost: AddCollider reads the
  // settings afresh.
  if (proxyId == kNoProxy) return;
  if (PhysicsWorld* w = World()) w->ColliderChanged(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  // The flag is not part of the shape, but the world's sync compares it too, so it takes the same
  // route.
  _isTrigger = trigger;
  ShapeChanged();
}

void Collider::SetCenter(const Vec3& center) {
  _center = center;
  ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const { return GetSceneObject().GetComponentInParent<Rigidbody>(true); }

std::optional<RaycastHit> Collider::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance) const {
  const float len = glm::length(direction);
  if (len < 1e-8f) return std::nullopt;
  // Dividing by the length keeps maxDistance in world units: direction (0, 0, 5) with a limit of 3
  // reaches 3 units, not 15.
  auto hit = physics::Raycast(ComputeWorldShape(), origin, direction / len, maxDistance);
  if (!hit) return std::nullopt;
  RaycastHit out;
  out.distance = hit->distance;
  out.point = hit->point;
  out.normal = hit->normal;
  out.collider = Handle<Collider>(const_cast<Collider*>(this));
  return out;
}

void BoxCollider::SetSize(const Vec3& size) {
  _size = size;
  ShapeChanged();
}

physics::WorldShape BoxCollider::ComputeWorldShape() const {
  const Transform& t = GetTransform();
  const Vec3 scale = glm::abs(t.LossyScale());
  // Absolute values keep the half extents from going negative under mirroring: size (2, 1, 4) at
  // scale (1, 3, -0.5) gives (1, 1.5, 1).
  return physics::WorldShape::Box(t.TransformPoint(Center()), t.Rotation(), glm::abs(_size) * scale * 0.5f);
}

void SphereCollider::SetRadius(float radius) {
  _radius = radius;
  ShapeChanged();
}

physics::WorldShape SphereCollider::ComputeWorldShape() const {
  const Transform& t = GetTransform();
  const Vec3 s = glm::abs(t.LossyScale());
  // The shape stays round under uneven scale by taking the largest axis: radius 0.5 at scale (1,
  // 3, 2) becomes 1.5.
  return physics::WorldShape::Sphere(t.TransformPoint(Center()), std::fabs(_radius) * std::max({s.x, s.y, s.z}));
}

void CapsuleCollider::SetRadius(float radius) {
  _radius = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  _height = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) {
    Log::ErrorF("CapsuleCollider on '{}': direction must be 0 (x), 1 (y) or 2 (z), not {}", Name(), axis);
    return;
  }
  _direction = axis;
  ShapeChanged();
}

physics::WorldShape CapsuleCollider::ComputeWorldShape() const {
  const Transform& t = GetTransform();
  const Vec3 s = glm::abs(t.LossyScale());
  // Describe binds the field itself, not SetDirection, so the range is enforced again before it
  // indexes a vector.
  const int axis = std::clamp(_direction, 0, 2);
  const float axisScale = s[axis];
  const float radiusScale = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  // With the default settings at scale (1, 2, 3), radius is 1.5 and half is 2 - 1.5 = 0.5, so the
  // full length is 4.
  const float radius = std::fabs(_radius) * radiusScale;
  // The segment between the cap centres; a height below twice the radius makes a sphere.
  const float half = std::max(0.0f, std::fabs(_height) * axisScale * 0.5f - radius);
  Vec3 localAxis(0);
  localAxis[axis] = 1;
  // Rotation alone keeps the axis at unit length; scale is already in half.
  const Vec3 worldAxis = t.Rotation() * localAxis;
  const Vec3 c = t.TransformPoint(Center());
  return physics::WorldShape::Capsule(c - worldAxis * half, c + worldAxis * half, radius);
}

}  // namespace engine
