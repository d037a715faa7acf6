/*
 * Turns joystick input into movement of this object and a separate lean of its child model, but
 * only while the UI manager's state is Game and the doors have not been reached. Position is
 * written directly each frame, while the lean runs as tweens on the model. The strength of the
 * sideways input picks between leaning, for a light push, and a timed straightening, for a hard
 * one. Touching a gem only plays an effect here.
 */
#include "game/character_movement.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/registry.h"
#include "engine/render/particle_system.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/variable_joystick.h"
#include "engine/value_codec.h"
#include "game/door_opener.h"
#include "game/ui_manager.h"

namespace game {

namespace {
constexpr float kHardPush = 0.9f;          // |h| at or past this is a hard push
constexpr float kHardPushPeriod = 1.0f;    // seconds of hard push between two straightenings
constexpr float kLeanDegrees = 45.0f;
constexpr float kLeanDuration = 0.35f;
constexpr float kStraightenDuration = 1.0f;
constexpr float kStraightenDelay = 0.1f;
}  // namespace

void CharacterMovement::Describe(engine::ClassBuilder<CharacterMovement>& c) {
  c.Setting("speedMoving", &CharacterMovement::speedMoving);
  c.Setting("sideWalkOffset", &CharacterMovement::sideWalkOffset);
  c.Setting("_animator", &CharacterMovement::_animator);
  c.Setting("isRotating", &CharacterMovement::isRotating);
}

void CharacterMovement::Start() {
  // Child 0 is the model that leans; child 1, looked up on a gem touch, holds the sparkle effect.
  modelTransform = GetTransform().GetChild(0);
  variableJoystick = GetScene().FindFirst<engine::VariableJoystick>(true);
}

void CharacterMovement::Straighten() {
  engine::Transform* model = modelTransform.Get();
  if (!model) return;
  // The running rotation is ended first, or two tweens would drive the same model.
  engine::Tweens::Kill(*model);
  engine::Tweens::LocalRotate(*model, {0, 0, 0}, kStraightenDuration).SetDelay(kStraightenDelay);
}

// Restarted every frame the stick stays in the band, so the lean holds; the return to straight
// runs only once the stick has left the band and the last lean has finished.
void CharacterMovement::Lean(float yawDegrees) {
  engine::Transform* model = modelTransform.Get();
  if (!model) return;
  engine::Tweens::Kill(*model);
  // The tween can outlast the model, so its callback holds a handle and checks it instead of
  // keeping a raw pointer.
  engine::Handle<engine::Transform> target(model);
  engine::Tweens::LocalRotate(*model, {0, yawDegrees, 0}, kLeanDuration).OnComplete([target] {
    if (engine::Transform* t = target.Get())
      engine::Tweens::LocalRotate(*t, {0, 0, 0}, kStraightenDuration).SetDelay(kStraightenDelay);
  });
}

void CharacterMovement::Update() {
  const UIManager::GameState state = UIManager::currentState;
  engine::Animator* animator = _animator.Get();
  // Has to come before the state check below, which returns for LevelComplete.
  if (state == UIManager::GameState::LevelComplete && animator) animator->SetTrigger("IsEnded");
  if (state != UIManager::GameState::Game) return;
  if (!isGameStarted) {
    isGameStarted = true;
    if (animator) animator->SetBool("IsRunning", true);
  }
  // DoorOpener tweens the runner to the centre from here on; steering would overwrite that x each
  // frame.
  if (DoorOpener::isNearDoors) return;

  const engine::VariableJoystick* joystick = variableJoystick.Get();
  if (!joystick) return;
  const float dt = GetEngine().GetTime().deltaTime;
  const float h = joystick->Horizontal();
  const float v = joystick->Vertical();
  engine::Transform& self = GetTransform();
  engine::Vec3 p = self.LocalPosition();
  p.x += h * speedMoving * dt;
  p.z += v * speedMoving * dt;
  const float half = std::abs(sideWalkOffset);  // a negative width in the scene is its size
  // With the default 2.75, x stays within -2.75 to 2.75. Forward and back movement has no limit
  // here.
  p.x = std::clamp(p.x, -half, half);
  self.SetLocalPosition(p);

  const float hNow = joystick->Horizontal();
  if (hNow >= kHardPush || hNow <= -kHardPush) {
    isStartedToRotate = true;
    // Not cleared when the push ends: it accumulates over separate hard pushes.
    time += dt;
    // A push of 0.6 s, a release and another push of 0.5 s add up to 1.1 s, so the model
    // straightens during the second push.
    if (time > kHardPushPeriod) {
      time = 0;
      Straighten();
    }
    // No lean is restarted during a hard push, so a lean already under way can finish and return
    // to straight by itself.
    return;
  }
  isStartedToRotate = false;

  if (isRotating) return;
  // A stick at -0.5 leans to -45 degrees and one at 0.5 to 45; exactly 0 starts nothing and leaves
  // the current tween running.
  if (hNow > -kHardPush && hNow < 0) Lean(-kLeanDegrees);
  else if (hNow > 0 && hNow < kHardPush) Lean(kLeanDegrees);
  // Comes after the leans so that a release in the same frame replaces the one just started.
  if (GetEngine().GetInput().GetMouseButtonUp(0)) Straighten();
}

void CharacterMovement::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetSceneObject().CompareTag("Gem")) return;
  engine::Transform* holder = GetTransform().GetChild(1);
  if (!holder) return;
  if (engine::ParticleSystem* sparkle = holder->GetSceneObject().GetComponentInChildren<engine::ParticleSystem>(true))
    sparkle->Play();
}

}  // namespace game
