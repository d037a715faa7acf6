#pragma once
// Sample: two In fields, a service and a SingleMono. Moves the scene's PlayerSingle, wherever it
// is, by the keys InputSystem read.
#include <string_view>

#include "engine/object.h"
#include "framework/injection/injected_mono.h"
#include "samples/input_system.h"
#include "samples/player_single.h"

namespace samples {

class PlayerMoveController final : public framework::InjectedMono {
 public:
  static constexpr std::string_view TypeName = "PlayerMoveController";
  static void Describe(engine::ClassBuilder<PlayerMoveController>& c);

  void OnSyncStart() override;
  void Update() override;

 private:
  engine::Handle<InputSystem> _inputSystem;  // In
  engine::Handle<PlayerSingle> _player;      // In
};

}  // namespace samples
