#pragma once
// Easing curves: progress in [0, 1] mapped to eased progress (0 at 0, 1 at 1; back and bounce
// curves leave [0, 1] on the way).
#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

float EaseValue(Ease ease, float t);

// The same, with the common curves inlined for the tween step.
inline float EaseValueInline(Ease ease, float t) {
  if (ease == Ease::OutQuad) return t * (2 - t);
  if (ease == Ease::Linear) return t;
  return EaseValue(ease, t);
}

}  // namespace engine
