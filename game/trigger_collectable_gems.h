#pragma once
// A gem's pickup: when the runner touches it, it is counted, sends its icon flying to the HUD,
// adds a little to the fortune bar, sparkles and goes. Owns the gem hooks of a level.
#include <cstdint>
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "game/callback_list.h"

namespace engine {
class ParticleSystem;
class Collider;
class SceneObject;
}  // namespace engine

namespace game {

class TriggerCollectableGems final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "TriggerCollectableGems";
  static void Describe(engine::ClassBuilder<TriggerCollectableGems>& c);

  // Fired with the picked gem's own object, to the flying icons.
  static inline game::CallbackList<engine::SceneObject&> MoveSprite;
  // Gems picked up in this level.
  static inline int32_t gemsAmount = 0;

  // Progress points of one gem.
  static constexpr float kGemProgress = 0.005f;

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Handle<engine::ParticleSystem> particle;  // a separate object: the gem itself goes
  bool _pickedUp = false;
};

}  // namespace game
