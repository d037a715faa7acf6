#pragma once
// Heap allocations made so far by this process, for the frame-time overlay: the game replaces
// the global allocation functions with counting ones (alloc_count.cpp).
#include <cstdint>

namespace platform {
uint64_t AllocationCount();
}
