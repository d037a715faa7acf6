#include "engine/object.h"

#include <cassert>
#include <vector>

namespace engine {

const detail::SlotEntry* detail::g_slots = nullptr;
uint32_t detail::g_slotCount = 0;

namespace {
// Main-thread only. A slot's generation is odd while it holds a live object and even when free,
// so a handle can never match a freed slot, even after reuse.
using detail::SlotEntry;
struct Table {
  std::vector<SlotEntry> slots{SlotEntry{}};  // slot 0 is never used
  std::vector<uint32_t> free;
  size_t live = 0;
};
// Never destroyed: handles held by process-wide values may still be read while the process
// ends, and the inline reads above must never see a freed table.
Table& TheTable() {
  static Table* table = new Table;
  return *table;
}
}  // namespace

Object::Object() {
  Table& t = TheTable();
  if (!t.free.empty()) {
    _slot = t.free.back();
    t.free.pop_back();
  } else {
    _slot = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
    // The table may have moved: handles read it through these.
    detail::g_slots = t.slots.data();
    detail::g_slotCount = static_cast<uint32_t>(t.slots.size());
  }
  SlotEntry& e = t.slots[_slot];
  e.generation += 1;  // now odd
  e.object = this;
  _generation = e.generation;
  ++t.live;
}

Object::~Object() {
  Table& t = TheTable();
  SlotEntry& e = t.slots[_slot];
  assert(e.object == this);
  e.object = nullptr;
  e.generation += 1;  // now even: every handle to this object reads empty
  t.free.push_back(_slot);
  --t.live;
}

size_t LiveObjectCount() { return TheTable().live; }

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolObjects = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolObjects = false;
#else
constexpr bool kPoolObjects = true;
#endif
#else
constexpr bool kPoolObjects = true;
#endif

// Free blocks by size class (16 bytes apart, up to kLargest); a free block holds the next one.
// Main-thread only, as the object table is. Never given back: the lists hold at most what the
// busiest moment of play needed.
constexpr size_t kGrain = 16;
constexpr size_t kLargest = 2048;
struct FreeBlock {
  FreeBlock* next;
};
FreeBlock* g_free[kLargest / kGrain + 1] = {};
size_t ClassOf(size_t size) { return (size + kGrain - 1) / kGrain; }
}  // namespace

void* Object::operator new(size_t size) {
  if (!kPoolObjects || size > kLargest) return ::operator new(size);
  FreeBlock*& head = g_free[ClassOf(size)];
  if (FreeBlock* b = head) {
    head = b->next;
    return b;
  }
  return ::operator new(ClassOf(size) * kGrain);
}

void Object::operator delete(void* p, size_t size) noexcept {
  if (!p) return;
  if (!kPoolObjects || size > kLargest) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  FreeBlock*& head = g_free[ClassOf(size)];
  b->next = head;
  head = b;
}

}  // namespace engine
