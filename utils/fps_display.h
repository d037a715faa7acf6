#pragma once
// A diagnostic overlay: the smoothed frame time and frame rate in the top-left corner.
#include <string>

#include "engine/component.h"
#include "engine/registry.h"

namespace utils {

class FPSDisplay : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "FPSDisplay";

  void Update() override;
  void OnGUI() override;

  float DeltaTime() const { return deltaTime; }
  // "16.6 ms (60 fps)" for a smoothed frame time of 0.0166 s.
  static std::string Text(float smoothedDeltaTime);

 private:
  float deltaTime = 0;  // exponential moving average of the unscaled frame time, weight 0.1
};

}  // namespace utils
