#include <fmt/format.h>

#include "services/i_analytics.h"

namespace services {

std::string FormatLevelNumber(int32_t n) {
  // Widened first: the magnitude of the smallest int32 does not fit in an int32.
  const int64_t v = n;
  if (v < 0) return fmt::format("-{:04d}", -v);
  return fmt::format("{:04d}", v);
}

}  // namespace services
