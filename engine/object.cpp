#include "engine/object.h"

#include <cassert>
#include <vector>

#include "engine/block_pool.h"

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
    // Room for every slot to come back, taken while the table grows anyway: destroying an object
    // during play then never grows the free list.
    t.free.reserve(t.slots.capacity());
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

void* Object::operator new(size_t size) { return block_pool::Allocate(size); }

void Object::operator delete(void* p, size_t size) noexcept { block_pool::Free(p, size); }

}  // namespace engine
