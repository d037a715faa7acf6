#pragma once
// A local date-time as the platform counts it: 100-nanosecond ticks since midnight of
// 1 January of the year 1. Time stamps of the detectors are stored in this form.
#include <cstdint>

namespace runtime {

struct DateTime {
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerDay = TicksPerSecond * 60 * 60 * 24;
  // 1970-01-01T00:00:00 in ticks.
  static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

  int64_t Ticks = 0;

  friend bool operator==(DateTime, DateTime) = default;
};

// later − earlier in ticks, saturated instead of overflowing when a stored stamp is far off.
int64_t TicksBetween(int64_t earlier, int64_t later);

}  // namespace runtime
