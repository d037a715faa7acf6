#pragma once
// Sample: the In mark with a plain service. Moves its own object by the keys InputSystem read.
#include <string_view>

#include "engine/object.h"
#include "framework/injection/injected_mono.h"
#include "samples/input_system.h"

namespace samples {

class PlayerController final : public framework::InjectedMono {
 public:
  static constexpr std::string_view TypeName = "PlayerController";
  static void Describe(engine::ClassBuilder<PlayerController>& c);

  void OnSyncStart() override;
  void Update() override;

 private:
  engine::Handle<InputSystem> _inputSystem;  // In
};

}  // namespace samples
