/*
 * Reads the system clock and returns it as local-time ticks.
 */
#include "runtime/clock.h"

#include <chrono>
#include <ctime>

namespace runtime {

DateTime LocalClock::Now() const {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const int64_t unixTicks =
      std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100;
  // tm_gmtoff is in seconds east of UTC, so UTC+2 adds 7200 times TicksPerSecond.
  return DateTime{DateTime::UnixEpochTicks + unixTicks + static_cast<int64_t>(local.tm_gmtoff) * DateTime::TicksPerSecond};
}

}  // namespace runtime
