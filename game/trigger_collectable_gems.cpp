#include "game/trigger_collectable_gems.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/registry.h"
#include "engine/render/particle_system.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/value_codec.h"
#include "game/feedback.h"
#include "game/trigger_gates_handler.h"

namespace game {

void TriggerCollectableGems::Describe(engine::ClassBuilder<TriggerCollectableGems>& c) {
  c.Setting("particle", &TriggerCollectableGems::particle);
}

// Every gem of a freshly loaded scene runs this before any first-frame hook subscribes.
void TriggerCollectableGems::Awake() {
  MoveSprite.Reset();
  gemsAmount = 0;
}

void TriggerCollectableGems::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetSceneObject().CompareTag("Player")) return;
  engine::SceneObject& gem = GetSceneObject();
  // A gem that is touched twice before it goes at the end of the frame counts once.
  if (_pickedUp) return;
  _pickedUp = true;
  MoveSprite.Fire(gem);
  if (engine::ParticleSystem* sparkle = particle.Get()) {
    sparkle->GetTransform().SetPosition(GetTransform().Position());
    sparkle->Play();
  }
  TriggerGatesHandler::CalculateProgress.Fire(kGemProgress);
  ++gemsAmount;
  Feedback::GemCollected();
  engine::Log::InfoF("{}", gemsAmount);
  GetEngine().Destroy(&gem);
}

}  // namespace game
