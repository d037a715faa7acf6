/*
 * Runs a repeating bob from Update and handles one pickup at a time across all pieces through a
 * shared static lock. The flag isUp means a bob is running or not yet allowed, and clearing it
 * lets Update start the next. A pickup takes the lock, hides the piece and starts a timer that
 * releases it.
 */
#include "game/fortune_object_trigger_handler.h"

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/tween/tweens.h"
#include "engine/value_codec.h"

namespace game {

void FortuneObjectTriggerHandler::Describe(engine::ClassBuilder<FortuneObjectTriggerHandler>& c) {
  c.Setting("particle", &FortuneObjectTriggerHandler::particle);
}

void FortuneObjectTriggerHandler::Start() { StartRoutine(StartRoutineSteps()); }

engine::Routine FortuneObjectTriggerHandler::StartRoutineSteps() {
  // The effect on child 0 replaces the one set in the scene.
  if (engine::SceneObject* first = GetSceneObject().Child(0))
    particle = first->GetComponent<engine::ParticleSystem>();
  isDestroyed = false;
  _meshRenderer = GetSceneObject().GetComponent<engine::MeshRenderer>();
  // Holds Update off until the random wait of 1 to 5 seconds ends, so the pieces do not bob in
  // step.
  isUp = true;
  co_await engine::WaitForSeconds(GetEngine().GetRandom().Range(1.0f, 5.0f));
  isUp = false;
}

void FortuneObjectTriggerHandler::Update() {
  if (isUp) return;
  isUp = true;
  engine::Transform& t = GetTransform();
  const engine::Handle<FortuneObjectTriggerHandler> self(this);
  // Two yoyo loops go up and back: from y = 1 to 1.35 and down to 1 again. Ending where it began
  // keeps the next bob from climbing.
  engine::Tweens::MoveY(t, t.Position().y + 0.35f, 1.0f)
      .SetLoops(2, engine::LoopType::Yoyo)
      .OnComplete([self] {
        if (FortuneObjectTriggerHandler* piece = self.Get()) piece->isUp = false;
      });
}

void FortuneObjectTriggerHandler::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetSceneObject().CompareTag("Player")) return;
  if (isDestroyed) return;
  isDestroyed = true;
  _holdsLock = true;
  if (engine::ParticleSystem* effect = particle.Get()) {
    engine::Transform& t = effect->GetTransform();
    // Under the player's transform the effect moves along with the runner instead of staying at
    // the piece.
    t.SetParent(&other.GetTransform());
    t.SetLocalPosition(engine::Vec3(0.0f, 1.75f, -0.5f));
    effect->Play();
  }
  // Only the renderers are switched off; the piece stays active so that its timer can run.
  if (engine::MeshRenderer* renderer = _meshRenderer.Get()) renderer->SetEnabled(false);
  if (engine::SceneObject* first = GetSceneObject().Child(0))
    if (auto* renderer = first->GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(false);
  StartRoutine(WaitToDestroyCollectable());
}

engine::Routine FortuneObjectTriggerHandler::WaitToDestroyCollectable() {
  co_await engine::WaitForSeconds(0.25f);
  isDestroyed = false;
  _holdsLock = false;
}

void FortuneObjectTriggerHandler::OnDisable() {
  // The timer ends with this piece; a lock it still held would otherwise stay on for the rest
  // of the level and no other piece could be picked up.
  if (_holdsLock) {
    // Only the piece that holds the lock clears it, so disabling another piece does not cut the
    // wait short.
    isDestroyed = false;
    _holdsLock = false;
  }
}

}  // namespace game
