#include "engine/object.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {
// Main-thread only. A slot's generation is odd while it holds a live object and even when free,
// so a handle can never match a freed slot, even after reuse.
struct SlotEntry {
  Object* object = nullptr;
  uint32_t generation = 0;
};
struct Table {
  std::vector<SlotEntry> slots{SlotEntry{}};  // slot 0 is never used
  std::vector<uint32_t> free;
  size_t live = 0;
};
Table& TheTable() {
  static Table table;
  return table;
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

Object* detail::Resolve(uint32_t slot, uint32_t generation) {
  const Table& t = TheTable();
  if (slot >= t.slots.size()) return nullptr;
  const SlotEntry& e = t.slots[slot];
  return e.generation == generation ? e.object : nullptr;
}

size_t LiveObjectCount() { return TheTable().live; }

}  // namespace engine
