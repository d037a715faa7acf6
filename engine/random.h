#pragma once
// The global random generator (seedable, for deterministic headless runs) and fresh
// clock-seeded generators where a caller wants one independent of it.
#include <cstdint>
#include <random>

#include "engine/math.h"

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0) { Seed(seed); }
  void Seed(uint64_t seed) { _gen.seed(seed); }
  // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  float Value() { return Range(0.0f, 1.0f); }
  Vec3 InsideUnitSphere();
  Vec3 OnUnitSphere();
  std::mt19937_64& Generator() { return _gen; }

  // A generator seeded from the clock, independent of the global one.
  static Random FromClock();

 private:
  std::mt19937_64 _gen;
};

}  // namespace engine
