#pragma once
// Sample: a SingleMono, the scene-wide injectable that other components receive through In.
// Each move shifts its object along one axis for the current frame.
#include <string_view>

#include "framework/injection/single_mono.h"

namespace samples {

class PlayerSingle final : public framework::SingleMono {
 public:
  static constexpr std::string_view TypeName = "PlayerSingle";
  static void Describe(engine::ClassBuilder<PlayerSingle>& c) { c.Base<framework::SingleMono>(); }

  void MoveUp();
  void MoveDown();
  void MoveLeft();
  void MoveRight();
};

}  // namespace samples
