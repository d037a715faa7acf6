/*
 * Evaluates an easing curve with one closed formula per case and no state; t is not clamped, so
 * callers keep it in [0, 1].
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr float kBack = 1.70158f;
constexpr float kHalfPi = std::numbers::pi_v<float> * 0.5f;

float OutBounce(float t) {
  // n is d * d, so each parabola reaches 1 where the next begins: at t = 2 / d the second gives
  // 0.25 + 0.75.
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
}  // namespace

float EaseValue(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      const float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      const float u = 1 - t;
      return 1 - 4 * u * u * u;
    }
    case Ease::InSine: return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return 0.5f * (1 - std::cos(t * std::numbers::pi_v<float>));
    // Negative until t passes kBack / (kBack + 1), about 0.63; t = 0.5 gives about -0.088.
    case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: {
      const float u = t - 1;
      return u * u * ((kBack + 1) * u + kBack) + 1;
    }
    case Ease::InOutBack: {
      // Both halves meet at 0.5 for whatever s is, so changing the overshoot causes no jump.
      constexpr float s = kBack * 1.525f;
      if (t < 0.5f) {
        const float u = 2 * t;
        return 0.5f * (u * u * ((s + 1) * u - s));
      }
      const float u = 2 * t - 2;
      return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    // The first half mirrors the bounce: t = 0.25 gives 0.5 * (1 - 0.766), about 0.117.
    case Ease::InOutBounce: return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t)) : 0.5f * (1 + OutBounce(2 * t - 1));
  }
  // Reached only by a value outside the enumerators, which then runs linearly.
  return t;
}

}  // namespace engine
