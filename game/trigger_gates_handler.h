#pragma once
// A gate: when the runner passes it, the fortune bar gets a large step, bursts play on the
// runner, the next phrase of the level shows on the banner and the whole gate group goes shortly
// after. Owns the progress and phrase hooks every gameplay component of a level shares.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/callback_list.h"

namespace engine {
class ParticleSystem;
class Collider;
}  // namespace engine

namespace game {

class GatesTextHandler;

class TriggerGatesHandler final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "TriggerGatesHandler";
  static void Describe(engine::ClassBuilder<TriggerGatesHandler>& c);

  // Progress points (1.0 is a full bar), to the fortune bar.
  static inline game::CallbackList<float> CalculateProgress;
  // The phrase of the gate just passed, to the banner.
  static inline game::CallbackList<const std::string&> ShowCollectedText;

  // Progress points of one gate.
  static constexpr float kGateProgress = 0.2f;
  // Seconds from a gate's entry to the removal of its group.
  static constexpr float kGroupRemovalDelay = 0.35f;

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Read-only views of the private hooks, for checks.
  static bool IsGirlRotating() { return isGirlRotating; }
  static int32_t PhraseIndex() { return i; }

 private:
  engine::Routine WaitToChooseGates();

  engine::Handle<engine::ParticleSystem> _particleSystem;
  std::vector<engine::Handle<engine::ParticleSystem>> emojiParticle;
  engine::Handle<GatesTextHandler> _gatesTextHandler;
  // Room for the longest phrase of the level, taken at the first frame, so that the gate's phrase
  // is delivered without allocating.
  std::string _phraseBuffer;

  // Hooks of this class alone.
  static inline bool isGirlRotating = false;
  static inline int32_t i = 0;
  // Resets every gameplay hook of every class (game/gameplay_hooks.h).
  friend void ResetGameplayHooks();
};

}  // namespace game
