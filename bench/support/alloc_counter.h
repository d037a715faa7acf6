#pragma once
// Heap allocations made so far by this process (benchmarks built with COUNT_ALLOCATIONS).
#include <cstdint>

namespace bench {
uint64_t AllocationCount();
}
