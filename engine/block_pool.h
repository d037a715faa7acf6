#pragma once
// Small blocks that come and go during play (scene objects and components, routine frames and
// their step objects, the scheduler's per-owner chain heads) are kept in free lists by size class
// and used again, so that steady play does not reach the heap. Each thread has its own lists, and
// a block may go back on another thread than the one that took it. Blocks are never given back to
// the heap: the lists hold at most what the busiest moment needed. Builds with AddressSanitizer
// use the heap directly, so that a use after free is still caught.
#include <cstddef>
#include <new>

namespace engine::block_pool {

// Blocks above this size come from the heap and go back to it.
inline constexpr size_t kLargest = 2048;

void* Allocate(size_t size);
// `size` is the size asked of Allocate for this block.
void Free(void* p, size_t size) noexcept;

// For node-based containers.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace engine::block_pool
