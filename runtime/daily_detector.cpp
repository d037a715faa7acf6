#include "runtime/daily_detector.h"

#include <cmath>
#include <limits>

float RoundHalfToEven(float x) {
  const float floor = std::floor(x);
  const float fraction = x - floor;
  if (fraction < 0.5f) return floor;
  if (fraction > 0.5f) return floor + 1.0f;
  return std::fmod(floor, 2.0f) == 0.0f ? floor : floor + 1.0f;
}

int32_t DailyDetector::GetCurrentDay(DateTime now) {
  const int64_t stored = _savable.GetLong(_saveId, now.Ticks);
  const double days =
      static_cast<double>(TicksBetween(stored, now.Ticks)) / static_cast<double>(DateTime::TicksPerDay);
  const float rounded = RoundHalfToEven(static_cast<float>(days));
  // A garbage stamp can put the count outside 32 bits; clamp rather than overflow.
  constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
  if (rounded >= kMax) return std::numeric_limits<int32_t>::max();
  if (rounded <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}

void DailyDetector::SetCurrentDay(DateTime now) { _savable.SaveLong(_saveId, now.Ticks); }
