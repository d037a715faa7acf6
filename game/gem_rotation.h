#pragma once
// The idle spin of a gem: after a random pause of 1 to 5 s, a new one-second additive turn of
// 15 degrees about the world vertical starts every 0.1 s, so about ten overlap and the gem turns
// steadily at about 150 degrees a second, one way or the other.
#include <array>
#include <string_view>

#include "engine/component.h"
#include "engine/routine.h"

namespace game {

class GemRotation final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "GemRotation";
  static void Describe(engine::ClassBuilder<GemRotation>& c);

  static constexpr float kStepDuration = 1.0f;
  static constexpr float kStepInterval = 0.1f;
  static constexpr float kMinDelay = 1.0f;
  static constexpr float kMaxDelay = 5.0f;

  void Start() override;

  float RotationDirection() const { return rotationDirection; }

 private:
  engine::Routine Spin();

  std::array<float, 2> degrees{-15.0f, 15.0f};
  float rotationDirection = 0;
};

}  // namespace game
