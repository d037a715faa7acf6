#pragma once
// Frame time, game time and the time scale. Game time follows the time scale; unscaled time
// does not.
#include <cstdint>

namespace engine {

struct Time {
  float deltaTime = 0;          // scaled frame time of the current frame
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  double time = 0;              // game time at the start of the current frame
  double unscaledTime = 0;
  uint64_t frameCount = 0;      // frames begun so far; the first frame is 1
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 0.1f;  // a longer frame is clamped, so at most 5 physics steps run
  double fixedTime = 0;
  int targetFrameRate = -1;     // -1: as fast as the display allows
};

}  // namespace engine
