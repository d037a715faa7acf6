/*
 * Computes a tick difference that cannot wrap around.
 */
#include "runtime/date_time.h"

#include <limits>

namespace runtime {

int64_t TicksBetween(int64_t earlier, int64_t later) {
  int64_t difference = 0;
  if (__builtin_sub_overflow(later, earlier, &difference)) {
    // The operands' order still tells the true sign, so it picks the limit.
    return later > earlier ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return difference;
}

}  // namespace runtime
