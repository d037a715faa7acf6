#pragma once
// CPU time of the calling thread, in nanoseconds. Benchmarks that time two parts of one
// iteration against each other use it instead of the wall clock: on a shared machine the wall
// clock also counts the time the thread waited for a core, which a ratio must not see.
#include <cstdint>
#include <ctime>

namespace bench {
inline double ThreadCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}
}  // namespace bench
