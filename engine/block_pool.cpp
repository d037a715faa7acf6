#include "engine/block_pool.h"

#include <algorithm>

namespace engine::block_pool {
namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPool = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPool = false;
#else
constexpr bool kPool = true;
#endif
#else
constexpr bool kPool = true;
#endif

// Size classes 16 bytes apart; a free block holds the next one. An empty class is refilled with
// a run of blocks cut from one heap chunk, so that a class new to the game (the first flying icon
// of a level) reaches the heap once for many blocks.
constexpr size_t kGrain = 16;
constexpr size_t kClasses = kLargest / kGrain + 1;
constexpr size_t kChunk = 4096;
struct FreeBlock {
  FreeBlock* next;
};
size_t ClassOf(size_t size) { return size ? (size + kGrain - 1) / kGrain : 1; }

// Plain data, never destroyed: a block freed while the thread's other values are destroyed still
// finds its list. Chunks are not given back (a block of one may have gone to another thread's
// list); the lists hold at most what the busiest moment needed.
thread_local constinit FreeBlock* t_free[kClasses] = {};

FreeBlock* Refill(size_t c) {
  const size_t block = c * kGrain;
  const size_t count = std::max<size_t>(2, kChunk / block);
  auto* chunk = static_cast<char*>(::operator new(block * count));
  // The first block is handed out; the rest are chained in address order.
  FreeBlock* head = nullptr;
  for (size_t k = count; k-- > 1;) {
    auto* b = reinterpret_cast<FreeBlock*>(chunk + k * block);
    b->next = head;
    head = b;
  }
  t_free[c] = head;
  return reinterpret_cast<FreeBlock*>(chunk);
}
}  // namespace

void* Allocate(size_t size) {
  if (!kPool || size > kLargest) return ::operator new(size);
  const size_t c = ClassOf(size);
  if (FreeBlock* b = t_free[c]) {
    t_free[c] = b->next;
    return b;
  }
  return Refill(c);
}

void Free(void* p, size_t size) noexcept {
  if (!p) return;
  if (!kPool || size > kLargest) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  FreeBlock*& head = t_free[ClassOf(size)];
  b->next = head;
  head = b;
}

}  // namespace engine::block_pool
