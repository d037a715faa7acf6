#pragma once
// The finish volume behind the doors: the player's entry plays the finish effect and completes
// the level (UIManager::currentState becomes LevelComplete).
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render/particle_system.h"

namespace game {

class WinCollissionHandler final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "WinCollissionHandler";
  static void Describe(engine::ClassBuilder<WinCollissionHandler>& c);

  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Handle<engine::ParticleSystem> _particleSystem;  // set in the scene
};

}  // namespace game
