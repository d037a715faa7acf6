#pragma once
// Heap allocations made so far by this process, for the frame-time overlay and the benchmarks
// that check a steady frame allocates nothing: alloc_count.cpp replaces the global allocation
// functions with counting ones. It depends on nothing, so a benchmark compiles it in alone.
#include <cstdint>

namespace platform {
uint64_t AllocationCount();
}
