#include "engine/physics/broad_phase.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::physics {
namespace {
// floor for values the clamp above keeps well inside int (std::floor is a library call here).
int FloorToInt(float v) {
  const int i = static_cast<int>(v);
  return i - static_cast<int>(v < static_cast<float>(i));  // no branch: cell edges are common
}
}  // namespace

uint32_t CellTable::NewNode(uint32_t id) {
  uint32_t n = _freeNode;
  if (n != kNone) {
    _freeNode = NodeAt(n).next;
  } else {
    n = _nodeCount++;
    if ((n >> kBlockShift) == _blocks.size()) _blocks.push_back(std::make_unique<Node[]>(kBlockMask + 1));
  }
  Node& node = NodeAt(n);
  node.ids[0] = id;
  node.count = 1;
  node.next = kNone;
  return n;
}

void CellTable::Add(uint64_t key, uint32_t id) {
  if ((_count + 1) * 2 > _slots.size()) Grow();
  for (size_t i = Hash(key) & _mask;; i = (i + 1) & _mask) {
    Slot& s = _slots[i];
    if (s.head == kNone) {
      const uint32_t n = NewNode(id);
      _slots[i] = {key, n, n};
      ++_count;
      return;
    }
    if (s.key == key) {
      Node& tail = NodeAt(s.tail);
      if (tail.count < kPerNode) {
        tail.ids[tail.count++] = id;
        return;
      }
      const uint32_t n = NewNode(id);
      NodeAt(s.tail).next = n;  // looked up again: NewNode may have added a block
      s.tail = n;
      return;
    }
  }
}

void CellTable::Remove(uint64_t key, uint32_t id) {
  if (_slots.empty()) return;
  for (size_t i = Hash(key) & _mask;; i = (i + 1) & _mask) {
    Slot& s = _slots[i];
    if (s.head == kNone) return;
    if (s.key != key) continue;
    // As a swap with the last entry and a pop: the order the other entries are visited in stays
    // what it was when the lists were arrays.
    uint32_t* found = nullptr;
    uint32_t beforeTail = kNone;
    for (uint32_t n = s.head; n != kNone; n = NodeAt(n).next) {
      Node& node = NodeAt(n);
      for (uint32_t k = 0; k < node.count && !found; ++k)
        if (node.ids[k] == id) found = &node.ids[k];
      if (node.next == s.tail) beforeTail = n;
    }
    if (!found) return;
    const uint32_t tail = s.tail;
    Node& last = NodeAt(tail);
    *found = last.ids[--last.count];
    if (last.count > 0) return;
    FreeNode(tail);
    if (tail == s.head) {
      Erase(i);
      return;
    }
    NodeAt(beforeTail).next = kNone;
    s.tail = beforeTail;
    return;
  }
}

void CellTable::Erase(size_t i) {
  --_count;
  for (size_t j = (i + 1) & _mask;; j = (j + 1) & _mask) {
    if (_slots[j].head == kNone) break;
    // Slot j may fill the hole at i when its home is not within the stretch (i, j].
    const size_t home = Hash(_slots[j].key) & _mask;
    const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
    if (between) continue;
    _slots[i] = _slots[j];
    i = j;
  }
  _slots[i] = Slot{};
}

void CellTable::Grow() {
  std::vector<Slot> old = std::move(_slots);
  _slots.assign(std::max<size_t>(64, old.size() * 2), Slot{});
  _mask = _slots.size() - 1;
  for (const Slot& s : old) {
    if (s.head == kNone) continue;
    size_t i = Hash(s.key) & _mask;
    while (_slots[i].head != kNone) i = (i + 1) & _mask;
    _slots[i] = s;
  }
}

UniformGrid::CellRange UniformGrid::RangeOf(const Aabb& box) const {
  CellRange r;
  for (int i = 0; i < 3; ++i) {
    // Clamped so that far-away or infinite boxes still give a finite range.
    const float lo = std::min(std::max(box.min[i] * _inverse, -1.0e6f), 1.0e6f);
    const float hi = std::min(std::max(box.max[i] * _inverse, -1.0e6f), 1.0e6f);
    r.lo[i] = FloorToInt(lo);
    r.hi[i] = FloorToInt(hi);
  }
  return r;
}

void UniformGrid::Place(uint32_t id, const Aabb& box) {
  if (id >= _entries.size()) {
    _entries.resize(id + 1);
    _placed.resize(id + 1);
  }
  Entry& e = _entries[id];
  _placed[id].box = box;
  // Still inside the cells it is listed in: nothing to do. An entry may so stay listed in a cell
  // it has left but whose block it has not (queries test the kept box, so that costs nothing).
  if (e.placed && !e.large) {
    const CellRange& c = e.range;
    bool inside = true;
    for (int i = 0; i < 3; ++i)
      inside = inside && box.min[i] >= static_cast<float>(c.lo[i]) * _cellSize &&
               box.max[i] < static_cast<float>(c.hi[i] + 1) * _cellSize;
    if (inside) return;
  }
  const CellRange r = RangeOf(box);
  const bool large = r.Count() > kMaxEntryCells;
  if (e.placed && e.large == large && (large || e.range == r)) return;
  Unlink(id);
  e.placed = true;
  e.large = large;
  e.range = r;
  if (large) {
    _large.push_back(id);
    return;
  }
  // The content box covers the cells of every entry, so moves within an entry's cells (which
  // return early above) never leave it. It only grows: a ray may walk a few empty cells.
  const float far = 1.0e6f * _cellSize;
  const bool finite = std::isfinite(box.min.x) && std::isfinite(box.min.y) && std::isfinite(box.min.z) &&
                      std::isfinite(box.max.x) && std::isfinite(box.max.y) && std::isfinite(box.max.z);
  if (!finite || glm::any(glm::greaterThan(glm::abs(box.min), Vec3(far))) ||
      glm::any(glm::greaterThan(glm::abs(box.max), Vec3(far)))) {
    _unbounded = true;  // its cells are clamped: rays look at every entry
  }
  const Aabb cells{Vec3(r.lo[0], r.lo[1], r.lo[2]) * _cellSize, Vec3(r.hi[0] + 1, r.hi[1] + 1, r.hi[2] + 1) * _cellSize};
  _content = _hasContent ? _content.Union(cells) : cells;
  _hasContent = true;
  ++_placedCount;
  for (int x = r.lo[0]; x <= r.hi[0]; ++x)
    for (int y = r.lo[1]; y <= r.hi[1]; ++y)
      for (int z = r.lo[2]; z <= r.hi[2]; ++z) _cells.Add(Key(x, y, z), id);
}

void UniformGrid::Unlink(uint32_t id) {
  Entry& e = _entries[id];
  if (!e.placed) return;
  auto erase = [id](std::vector<uint32_t>& v) {
    auto it = std::find(v.begin(), v.end(), id);
    if (it != v.end()) {
      *it = v.back();
      v.pop_back();
    }
  };
  if (e.large) {
    erase(_large);
  } else {
    --_placedCount;
    const CellRange& r = e.range;
    for (int x = r.lo[0]; x <= r.hi[0]; ++x)
      for (int y = r.lo[1]; y <= r.hi[1]; ++y)
        for (int z = r.lo[2]; z <= r.hi[2]; ++z) _cells.Remove(Key(x, y, z), id);
  }
  e.placed = false;
}

void UniformGrid::Remove(uint32_t id) {
  if (id < _entries.size()) Unlink(id);
}

void UniformGrid::Clear() {
  _entries.clear();
  _placed.clear();
  _large.clear();
  _cells.Clear();
  _content = Aabb{};
  _hasContent = _unbounded = false;
  _placedCount = 0;
}

bool UniformGrid::ClipToContent(const Vec3& origin, const Vec3& direction, float& t0, float& t1) const {
  // Slabs of the content box, a little widened so that rounding at its faces loses nothing.
  const Aabb box = _content.Expanded(1e-3f * _cellSize);
  for (int i = 0; i < 3; ++i) {
    if (direction[i] == 0) {
      if (origin[i] < box.min[i] || origin[i] > box.max[i]) return false;
      continue;
    }
    float a = (box.min[i] - origin[i]) / direction[i];
    float b = (box.max[i] - origin[i]) / direction[i];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
  }
  return t0 <= t1;
}

}  // namespace engine::physics
