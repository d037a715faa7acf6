/*
 * Turns queued moves, gravity and gathered forces into transform changes, one fixed step at a
 * time. Between steps, callers add to the two accumulators or change the velocities directly; Step
 * then applies the pending moves, consumes the accumulators, damps and constrains the velocities
 * and writes the result to the transform. Registration and teleport notices are skipped when the
 * core has no physics world.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>
#include <utility>

#include "engine/engine_core.h"
#include "engine/physics/physics_world.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "engine/value_codec.h"

namespace engine {

void Rigidbody::Describe(ClassBuilder<Rigidbody>& c) {
  c.Setting("mass", &Rigidbody::mass);
  c.Setting("drag", &Rigidbody::drag);
  c.Setting("angularDrag", &Rigidbody::angularDrag);
  c.Setting("useGravity", &Rigidbody::useGravity);
  c.Setting("isKinematic", &Rigidbody::isKinematic);
  c.Setting("constraints", &Rigidbody::constraints);
  c.Setting("velocity", &Rigidbody::velocity);
  c.Setting("angularVelocity", &Rigidbody::angularVelocity);
}

Vec3 Rigidbody::Position() const { return GetTransform().Position(); }
Quat Rigidbody::Rotation() const { return GetTransform().Rotation(); }
void Rigidbody::SetPosition(const Vec3& p) {
  _pendingPosition.reset();
  GetTransform().SetPosition(p);
  // A teleport: the physics world must not sweep the colliders from where they stood.
  if (auto* w = GetCore().GetSystem<PhysicsWorld>()) w->Teleported(GetTransform());
}
void Rigidbody::SetRotation(const Quat& q) {
  _pendingRotation.reset();
  GetTransform().SetRotation(q);
  if (auto* w = GetCore().GetSystem<PhysicsWorld>()) w->Teleported(GetTransform());
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (isKinematic) return;
  // A mass of zero or less gives a zero inverse, so Force and Impulse do nothing, while the two
  // modes that ignore mass still work.
  const float invMass = mass > 0 ? 1.0f / mass : 0.0f;
  switch (mode) {
    case ForceMode::Force: _accumulatedAcceleration += force * invMass; break;
    case ForceMode::Acceleration: _accumulatedAcceleration += force; break;
    case ForceMode::Impulse: velocity += force * invMass; break;
    case ForceMode::VelocityChange: velocity += force; break;
  }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (isKinematic) return;
  // Mass stands in for the moment of inertia, so the body's shape has no effect on how it turns.
  const float invMass = mass > 0 ? 1.0f / mass : 0.0f;
  switch (mode) {
    case ForceMode::Force: _accumulatedAngular += torque * invMass; break;
    case ForceMode::Acceleration: _accumulatedAngular += torque; break;
    case ForceMode::Impulse: angularVelocity += torque * invMass; break;
    case ForceMode::VelocityChange: angularVelocity += torque; break;
  }
}

void Rigidbody::OnEnable() {
  if (auto* w = GetCore().GetSystem<PhysicsWorld>()) w->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (auto* w = GetCore().GetSystem<PhysicsWorld>()) w->RemoveBody(*this);
}

void Rigidbody::Step(float dt, const Vec3& gravity) {
  Transform& t = GetTransform();
  // These set the transform directly, not through this class's SetPosition, so the world is not
  // told of a teleport. The exchange empties the slot, so each move is applied once. A dynamic
  // body then integrates from the new place.
  if (_pendingPosition) t.SetPosition(*std::exchange(_pendingPosition, std::nullopt));
  if (_pendingRotation) t.SetRotation(*std::exchange(_pendingRotation, std::nullopt));
  if (isKinematic) {
    _accumulatedAcceleration = _accumulatedAngular = Vec3(0);
    return;
  }
  Vec3 accel = _accumulatedAcceleration + (useGravity ? gravity : Vec3(0));
  _accumulatedAcceleration = Vec3(0);
  velocity += accel * dt;
  // Dividing, rather than subtracting drag * dt, keeps the factor above zero, so even huge drag
  // cannot reverse the motion: drag 1 with dt 0.02 gives 1 / 1.02, about 0.98.
  velocity *= 1.0f / (1.0f + std::max(0.0f, drag) * dt);
  angularVelocity += _accumulatedAngular * dt;
  _accumulatedAngular = Vec3(0);
  angularVelocity *= 1.0f / (1.0f + std::max(0.0f, angularDrag) * dt);
  // Frozen axes neither move nor keep a velocity along them.
  for (int axis = 0; axis < 3; ++axis) {
    if (constraints & (kFreezePositionX << axis)) velocity[axis] = 0;
    if (constraints & (kFreezeRotationX << axis)) angularVelocity[axis] = 0;
  }
  if (glm::dot(velocity, velocity) > 0) t.SetPosition(t.Position() + velocity * dt);
  const float w = glm::length(angularVelocity);
  // The threshold also guards the division that makes the axis unit length. The turn is multiplied
  // on the left because the axis is in world space.
  if (w > 1e-8f) t.SetRotation(glm::angleAxis(w * dt, angularVelocity / w) * t.Rotation());
}

}  // namespace engine
