#pragma once
// The runner's steering: joystick input moves the character sideways (and forward or back)
// within a corridor around the path, leans the model into turns, drives the running and ending
// animations, and sparkles when a gem is touched.
#include <string_view>

#include "engine/component.h"
#include "engine/animation/animator.h"
#include "engine/object.h"

namespace engine {
class VariableJoystick;
class Transform;
class Collider;
}  // namespace engine

namespace game {

class CharacterMovement final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "CharacterMovement";
  static void Describe(engine::ClassBuilder<CharacterMovement>& c);

  engine::Animator* Animator() const { return _animator.Get(); }
  void SetAnimator(engine::Animator* animator) { _animator = animator; }

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Seconds accumulated under a hard sideways push (for checks).
  float HardPushTime() const { return time; }
  bool IsStartedToRotate() const { return isStartedToRotate; }

 private:
  void Straighten();
  void Lean(float yawDegrees);

  float speedMoving = 0;
  float sideWalkOffset = 2.75f;
  engine::Handle<engine::Animator> _animator;
  engine::Handle<engine::VariableJoystick> variableJoystick;
  engine::Handle<engine::Transform> modelTransform;
  bool isGameStarted = false;
  float time = 0;
  bool isStartedToRotate = false;
  bool isRotating = false;
};

}  // namespace game
