#pragma once
// A rigid body: the physics world moves its object at every fixed step. A kinematic body moves
// only through MovePosition / MoveRotation (applied at the next step, and swept, so triggers on
// the way still see it); a dynamic one follows gravity, forces, drag and its constraints.
#include <optional>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// Constraint bits, as scene data and game code write them.
enum RigidbodyConstraints : int {
  kConstraintsNone = 0,
  kFreezePositionX = 2,
  kFreezePositionY = 4,
  kFreezePositionZ = 8,
  kFreezeRotationX = 16,
  kFreezeRotationY = 32,
  kFreezeRotationZ = 64,
  kFreezePosition = 14,
  kFreezeRotation = 112,
  kFreezeAll = 126,
};

enum class ForceMode {
  Force,           // mass-dependent, over the step: v += F / m * dt
  Acceleration,    // v += a * dt
  Impulse,         // mass-dependent, at once: v += J / m
  VelocityChange,  // v += dv at once
};

class Rigidbody : public Component {
 public:
  static constexpr std::string_view TypeName = "Rigidbody";
  static void Describe(ClassBuilder<Rigidbody>& c);

  float mass = 1;
  float drag = 0;            // linear damping per second
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = kConstraintsNone;  // RigidbodyConstraints bits, on world axes
  Vec3 velocity{0};          // units per second
  Vec3 angularVelocity{0};   // radians per second about world axes

  // World placement of the body (its object's transform).
  Vec3 Position() const;
  Quat Rotation() const;
  // Teleports at once, without a sweep.
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  // Moves at the next physics step; a later call before that step replaces the earlier one.
  void MovePosition(const Vec3& p) { _pendingPosition = p; }
  void MoveRotation(const Quat& q) { _pendingRotation = glm::normalize(q); }
  // Kinematic bodies ignore forces. Impulse and VelocityChange change the velocity at once;
  // Force and Acceleration are gathered and applied over the next step.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  // Torque in radians per second units, with the same modes.
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  bool IsFrozen(int bits) const { return (constraints & bits) == bits; }

  void OnEnable() override;
  void OnDisable() override;

  // Bookkeeping of the physics world: one step of dt seconds.
  void Step(float dt, const Vec3& gravity);

 private:
  std::optional<Vec3> _pendingPosition;
  std::optional<Quat> _pendingRotation;
  Vec3 _accumulatedAcceleration{0};
  Vec3 _accumulatedAngular{0};
};

}  // namespace engine
