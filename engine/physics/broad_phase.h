#pragma once
// The broad phase: a uniform grid hashed by cell, so that a query only looks at the colliders in
// the cells its box touches. Boxes that would span many cells (the ground, long walls) live in a
// short list of their own that every query checks, which keeps the grid small.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/shapes.h"

namespace engine::physics {

// Cell key -> list of entries: open addressing with linear probing in a power-of-two table, so
// a look-up is a multiply and a mask, not a division. The lists are chains of nodes in one pool
// with a free list, and a cell that empties leaves the table: a runner entering cells it never
// crossed before takes the nodes and table slots that the cells it left gave back, so the
// storage only grows with the most cells and links ever in use at once, not with the ground
// covered. Clear drops them all.
class CellTable {
 public:
  // Calls f(id) for every entry of the cell, in the order the list holds them.
  template <class F>
  void ForEach(uint64_t key, F&& f) const {
    const Slot* s = FindSlot(key);
    if (!s) return;
    for (uint32_t n = s->head; n != kNone;) {
      const Node& node = NodeAt(n);
      for (uint32_t k = 0; k < node.count; ++k) f(node.ids[k]);
      n = node.next;
    }
  }
  void Add(uint64_t key, uint32_t id);
  // Takes id out of the cell's list (the list's last entry takes its place); a cell left empty
  // is dropped.
  void Remove(uint64_t key, uint32_t id);
  size_t CellCount() const { return _count; }
  // Keeps the node blocks, so that the next scene's grid starts from them.
  void Clear() {
    _slots.clear();
    _nodeCount = 0;
    _freeNode = kNone;
    _count = 0;
    _mask = 0;
  }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Slot {
    uint64_t key = 0;
    uint32_t head = kNone;  // kNone: a free slot
    uint32_t tail = kNone;
  };
  // A run of a cell's entries: a cell's list is a few of these rather than a node per entry,
  // so a query reads its ids from one or two cache lines and looks at the entries they name
  // side by side instead of one pointer at a time.
  static constexpr uint32_t kPerNode = 6;
  struct alignas(32) Node {
    uint32_t ids[kPerNode];
    uint32_t count;  // 1 to kPerNode; only the list's last node is not full
    uint32_t next;
  };
  static size_t Hash(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return static_cast<size_t>(k);
  }
  const Slot* FindSlot(uint64_t key) const {
    if (_slots.empty()) return nullptr;
    for (size_t i = Hash(key) & _mask;; i = (i + 1) & _mask) {
      const Slot& s = _slots[i];
      if (s.head == kNone) return nullptr;
      if (s.key == key) return &s;
    }
  }
  // Nodes live in fixed blocks that are never moved or given back while the table lives: growing
  // the pool copies nothing and leaves no freed arrays behind for the scene's own objects to
  // scatter into.
  static constexpr uint32_t kBlockShift = 10;
  static constexpr uint32_t kBlockMask = (1u << kBlockShift) - 1;
  Node& NodeAt(uint32_t n) { return _blocks[n >> kBlockShift][n & kBlockMask]; }
  const Node& NodeAt(uint32_t n) const { return _blocks[n >> kBlockShift][n & kBlockMask]; }
  uint32_t NewNode(uint32_t id);
  void FreeNode(uint32_t n) {
    NodeAt(n).next = _freeNode;
    _freeNode = n;
  }
  // Empties slot i and moves later slots of its probe run back, so that no look-up stops early.
  void Erase(size_t i);
  void Grow();
  std::vector<Slot> _slots;
  std::vector<std::unique_ptr<Node[]>> _blocks;
  uint32_t _nodeCount = 0;  // nodes handed out from the blocks (free ones included)
  uint32_t _freeNode = kNone;
  size_t _count = 0;  // cells in the table
  size_t _mask = 0;
};

class UniformGrid {
 public:
  explicit UniformGrid(float cellSize = 4.0f) : _cellSize(cellSize), _inverse(1.0f / cellSize) {}

  // Places (or moves) entry id with the given box. Returns quickly when the cells stay the same.
  void Place(uint32_t id, const Aabb& box);
  void Remove(uint32_t id);
  void Clear();

  // A box around the cells of every entry not in the large list placed so far (it only grows
  // until Clear); HasContent is false while there was none.
  bool HasContent() const { return _hasContent; }
  // Cells holding at least one entry (emptied cells are given back).
  size_t CellCount() const { return _cells.CellCount(); }
  const Aabb& ContentBounds() const { return _content; }

  // Calls f(id) once for every entry whose cells the ray (unit direction) passes within
  // maxDistance, cell by cell from the origin, and for every large entry. The walk stops at the
  // first cell that the ray enters farther than cutoff, which the caller may lower as it finds
  // hits: a nearest-hit query then looks only at the cells up to its hit.
  template <class F>
  void QueryRay(const Vec3& origin, const Vec3& direction, float maxDistance, const float& cutoff, F&& f) {
    ++_stamp;
    for (uint32_t id : _large) Visit(id, f);
    if (!_hasContent || _placedCount == 0) return;
    float t0 = 0, t1 = maxDistance;
    if (_unbounded || !ClipToContent(origin, direction, t0, t1)) {
      if (_unbounded) VisitAll(f);
      return;
    }
    const Vec3 start = origin + direction * t0;
    int cell[3], step[3];
    float tMax[3], tDelta[3];
    double cells = 1;
    for (int i = 0; i < 3; ++i) {
      cell[i] = static_cast<int>(std::floor(start[i] * _inverse));
      step[i] = direction[i] > 0 ? 1 : (direction[i] < 0 ? -1 : 0);
      if (step[i] == 0) {
        tMax[i] = tDelta[i] = INFINITY;
        continue;
      }
      const float boundary = static_cast<float>(cell[i] + (step[i] > 0 ? 1 : 0)) * _cellSize;
      tMax[i] = t0 + (boundary - start[i]) / direction[i];
      tDelta[i] = _cellSize / std::fabs(direction[i]);
      cells += std::fabs(direction[i]) * (t1 - t0) * _inverse + 1;
    }
    if (cells > static_cast<double>(_placedCount)) {
      // A long ray through a sparse grid: looking at every entry is cheaper than every cell.
      VisitAll(f);
      return;
    }
    for (float enter = t0; enter <= cutoff;) {
      _cells.ForEach(Key(cell[0], cell[1], cell[2]), [&](uint32_t id) { Visit(id, f); });
      const int axis = tMax[0] < tMax[1] ? (tMax[0] < tMax[2] ? 0 : 2) : (tMax[1] < tMax[2] ? 1 : 2);
      enter = tMax[axis];
      if (enter > t1) break;
      cell[axis] += step[axis];
      tMax[axis] += tDelta[axis];
    }
  }

  // Calls f(id) once for every entry whose placed box overlaps box. The boxes are kept beside
  // the cell lists, so entries that only share a cell cost no look at the caller's data.
  template <class F>
  void QueryOverlapping(const Aabb& box, F&& f) {
    ++_stamp;
    // The box is tested before the stamp: most neighbours are apart, and those cost a read of
    // their box alone, no write.
    auto visit = [&](uint32_t id) {
      Placed& p = _placed[id];
      if (!p.box.Overlaps(box) || p.stamp == _stamp) return;
      p.stamp = _stamp;
      f(id);
    };
    for (uint32_t id : _large) visit(id);
    const CellRange r = RangeOf(box);
    if (r.Count() > kMaxQueryCells) {
      for (uint32_t id = 0; id < _entries.size(); ++id)
        if (_entries[id].placed && !_entries[id].large) visit(id);
      return;
    }
    for (int x = r.lo[0]; x <= r.hi[0]; ++x)
      for (int y = r.lo[1]; y <= r.hi[1]; ++y)
        for (int z = r.lo[2]; z <= r.hi[2]; ++z) _cells.ForEach(Key(x, y, z), visit);
  }

  // Calls f(id) once for every entry whose cells touch box (entries may not overlap box
  // itself; the caller tests the exact shapes).
  template <class F>
  void Query(const Aabb& box, F&& f) {
    ++_stamp;
    for (uint32_t id : _large) Visit(id, f);
    const CellRange r = RangeOf(box);
    if (r.Count() > kMaxQueryCells) {
      // A huge query box: walking every entry is cheaper than walking empty cells.
      for (uint32_t id = 0; id < _entries.size(); ++id)
        if (_entries[id].placed && !_entries[id].large) Visit(id, f);
      return;
    }
    for (int x = r.lo[0]; x <= r.hi[0]; ++x)
      for (int y = r.lo[1]; y <= r.hi[1]; ++y)
        for (int z = r.lo[2]; z <= r.hi[2]; ++z) {
          _cells.ForEach(Key(x, y, z), [&](uint32_t id) { Visit(id, f); });
        }
  }

 private:
  static constexpr int64_t kMaxEntryCells = 64;
  static constexpr int64_t kMaxQueryCells = 4096;
  struct CellRange {
    int lo[3] = {0, 0, 0};
    int hi[3] = {-1, -1, -1};
    int64_t Count() const {
      return int64_t(hi[0] - lo[0] + 1) * int64_t(hi[1] - lo[1] + 1) * int64_t(hi[2] - lo[2] + 1);
    }
    bool operator==(const CellRange&) const = default;
  };
  struct Entry {
    CellRange range;
    bool placed = false;
    bool large = false;
  };
  // What a query reads of every neighbour, apart from the rest and small (two to a cache line),
  // by entry id like _entries.
  struct Placed {
    Aabb box;
    uint32_t stamp = 0;  // the query that saw it last
  };
  template <class F>
  void Visit(uint32_t id, F& f) {
    Placed& p = _placed[id];
    if (p.stamp == _stamp) return;
    p.stamp = _stamp;
    f(id);
  }
  template <class F>
  void VisitAll(F& f) {
    for (uint32_t id = 0; id < _entries.size(); ++id)
      if (_entries[id].placed && !_entries[id].large) Visit(id, f);
  }
  // The stretch [t0, t1] of the ray inside the content bounds; false when it misses them.
  bool ClipToContent(const Vec3& origin, const Vec3& direction, float& t0, float& t1) const;
  CellRange RangeOf(const Aabb& box) const;
  static uint64_t Key(int x, int y, int z) {
    return (uint64_t(uint32_t(x) & 0x1FFFFF) << 42) | (uint64_t(uint32_t(y) & 0x1FFFFF) << 21) |
           uint64_t(uint32_t(z) & 0x1FFFFF);
  }
  void Unlink(uint32_t id);

  float _cellSize;
  float _inverse;
  uint32_t _stamp = 0;
  std::vector<Entry> _entries;
  std::vector<Placed> _placed;
  std::vector<uint32_t> _large;
  Aabb _content;
  bool _hasContent = false;
  bool _unbounded = false;  // an entry with a box that is not finite: rays look at every entry
  size_t _placedCount = 0;  // entries in cells (not large)
  CellTable _cells;
};

}  // namespace engine::physics
