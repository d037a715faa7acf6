#pragma once
// A fortune piece along the path: bobs up and down, and bursts its particle effect on the player
// when touched. One lock (isDestroyed) for all pieces: a second piece within 0.25 s of a pickup
// is not picked up.
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/routine.h"

namespace game {

class FortuneObjectTriggerHandler final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "FortuneObjectTriggerHandler";
  static void Describe(engine::ClassBuilder<FortuneObjectTriggerHandler>& c);

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnDisable() override;

  static bool IsLocked() { return isDestroyed; }

 private:
  engine::Routine StartRoutineSteps();
  engine::Routine WaitToDestroyCollectable();

  bool isUp = false;
  bool _holdsLock = false;  // this piece's pickup set isDestroyed and its timer has not run out
  engine::Handle<engine::MeshRenderer> _meshRenderer;
  engine::Handle<engine::ParticleSystem> particle;  // set in the scene; the first child's wins

  // Hooks of this class alone.
  static inline bool isDestroyed = false;
  // Resets every gameplay hook of every class (game/gameplay_hooks.h).
  friend void ResetGameplayHooks();
};

}  // namespace game
