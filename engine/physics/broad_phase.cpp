#include "engine/physics/broad_phase.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

UniformGrid::CellRange UniformGrid::RangeOf(const Aabb& box) const {
  CellRange r;
  for (int i = 0; i < 3; ++i) {
    // Clamped so that far-away or infinite boxes still give a finite range.
    const float lo = std::clamp(box.min[i] * _inverse, -1.0e6f, 1.0e6f);
    const float hi = std::clamp(box.max[i] * _inverse, -1.0e6f, 1.0e6f);
    r.lo[i] = static_cast<int>(std::floor(lo));
    r.hi[i] = static_cast<int>(std::floor(hi));
  }
  return r;
}

void UniformGrid::Place(uint32_t id, const Aabb& box) {
  if (id >= _entries.size()) _entries.resize(id + 1);
  Entry& e = _entries[id];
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
  for (int x = r.lo[0]; x <= r.hi[0]; ++x)
    for (int y = r.lo[1]; y <= r.hi[1]; ++y)
      for (int z = r.lo[2]; z <= r.hi[2]; ++z) _cells[Key(x, y, z)].push_back(id);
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
    const CellRange& r = e.range;
    for (int x = r.lo[0]; x <= r.hi[0]; ++x)
      for (int y = r.lo[1]; y <= r.hi[1]; ++y)
        for (int z = r.lo[2]; z <= r.hi[2]; ++z) {
          auto it = _cells.find(Key(x, y, z));
          if (it == _cells.end()) continue;
          erase(it->second);  // empty cells stay: a runner crossing them again allocates nothing
        }
  }
  e.placed = false;
}

void UniformGrid::Remove(uint32_t id) {
  if (id < _entries.size()) Unlink(id);
}

void UniformGrid::Clear() {
  _entries.clear();
  _large.clear();
  _cells.clear();
}

}  // namespace engine::physics
