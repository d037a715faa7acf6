#include "runtime/daily_detector.h"

#include <cmath>

namespace runtime {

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
  // At most about 1.07e7 days fit in 64-bit ticks, so the count always fits in 32 bits.
  return static_cast<int32_t>(RoundHalfToEven(static_cast<float>(days)));
}

void DailyDetector::SetCurrentDay(DateTime now) { _savable.SaveLong(_saveId, now.Ticks); }

}  // namespace runtime
