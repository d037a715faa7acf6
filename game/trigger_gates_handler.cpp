#include "game/trigger_gates_handler.h"

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/render/particle_system.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/value_codec.h"
#include "game/character_movement.h"
#include "game/feedback.h"
#include "game/gates_text_handler.h"

namespace game {

void TriggerGatesHandler::Describe(engine::ClassBuilder<TriggerGatesHandler>& c) {
  c.Setting("_particleSystem", &TriggerGatesHandler::_particleSystem);
  c.Setting("emojiParticle", &TriggerGatesHandler::emojiParticle);
}

// Every gate of a freshly loaded scene runs this before any first-frame hook subscribes.
void TriggerGatesHandler::Awake() {
  isGirlRotating = false;
  CalculateProgress.Reset();
  ShowCollectedText.Reset();
  i = 0;
}

void TriggerGatesHandler::Start() {
  _gatesTextHandler = GetSceneObject().GetComponentInParent<GatesTextHandler>(true);
  if (const GatesTextHandler* texts = _gatesTextHandler.Get())
    for (const std::string& phrase : texts->GatesText())
      if (phrase.size() > _phraseBuffer.capacity()) _phraseBuffer.reserve(phrase.size());
}

namespace {
// Moves an effect under the runner at a local offset and plays it; it then travels with the
// runner and outlives the gate group.
void PlayOn(engine::ParticleSystem* effect, engine::Transform& runner, const engine::Vec3& localPosition) {
  if (!effect) return;
  engine::Transform& t = effect->GetTransform();
  t.SetParent(&runner, false);
  t.SetLocalPosition(localPosition);
  effect->Play();
}
}  // namespace

void TriggerGatesHandler::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& runnerObject = other.GetSceneObject();
  if (!runnerObject.CompareTag("Player")) return;
  StartRoutine(WaitToChooseGates());
  Feedback::GatePassed();

  engine::Transform& runner = other.GetTransform();
  PlayOn(_particleSystem.Get(), runner, {0.0f, 1.75f, -0.5f});
  if (!emojiParticle.empty()) {
    const int k = GetEngine().GetRandom().Range(0, static_cast<int>(emojiParticle.size()));
    PlayOn(emojiParticle[static_cast<size_t>(k)].Get(), runner, {0.0f, 3.35f, -0.75f});
  }

  if (isGirlRotating) return;
  isGirlRotating = true;
  if (CharacterMovement* movement = runnerObject.GetComponent<CharacterMovement>())
    if (engine::Animator* animator = movement->Animator()) animator->SetTrigger("IsCollected");

  // More gates than phrases: the gate shows none and the index stays at the end.
  const GatesTextHandler* texts = _gatesTextHandler.Get();
  if (!texts) return;
  const std::vector<std::string>& phrases = texts->GatesText();
  if (i < 0 || static_cast<size_t>(i) >= phrases.size()) return;
  // A copy: a subscriber may change the phrase list while the phrase is delivered. It is made in
  // the kept buffer (a delivery inside a delivery finds it taken and makes its own).
  std::string phrase = std::move(_phraseBuffer);
  phrase.assign(phrases[static_cast<size_t>(i)]);
  ShowCollectedText.Fire(phrase);
  _phraseBuffer = std::move(phrase);
  if (static_cast<size_t>(i) < phrases.size()) ++i;
}

engine::Routine TriggerGatesHandler::WaitToChooseGates() {
  CalculateProgress.Fire(kGateProgress);
  co_await engine::WaitForSeconds(kGroupRemovalDelay);
  isGirlRotating = false;
  // The whole group goes, this gate included; a gate without a parent takes only itself.
  engine::SceneObject* group = GetSceneObject().Parent();
  if (!group) {
    GetEngine().Destroy(&GetSceneObject());
    co_return;
  }
  // Destroy only queues the object for the end of the frame: the group's children stay put.
  for (size_t k = 0; k < group->ChildCount(); ++k) GetEngine().Destroy(group->Child(k));
}

}  // namespace game
