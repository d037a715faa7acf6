#pragma once
// The global random generator (seedable, for deterministic headless runs) and fresh
// clock-seeded generators where a caller wants one independent of it.
//
// The raw generator is the 64-bit Mersenne Twister, whose output the C++ standard fixes. The
// mapping from its 64-bit words to ranges is our own (the standard library's distributions
// differ between implementations), so a seed gives the same values with every toolchain:
// - Below(n): one word r, rejected while r < 2^64 mod n, then r mod n. Unbiased; almost never
//   draws twice for the small ranges games use.
// - Range(int a, int b): a + Below(b - a), computed in 64 bits so that any int span fits.
// - Range(float a, float b): t = Below(2^24 + 1) / 2^24, a closed grid that reaches both ends,
//   then a + (b - a) * t in double precision, kept inside [a, b].
// - InsideUnitSphere: three floats in [-1, 1] per try until one lies inside; OnUnitSphere
//   normalises such a point (one too close to the centre is drawn again).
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
  // Float in [minInclusive, maxInclusive] (the bounds may come in either order).
  float Range(float minInclusive, float maxInclusive);
  float Value() { return Range(0.0f, 1.0f); }
  Vec3 InsideUnitSphere();
  Vec3 OnUnitSphere();
  // The next raw 64-bit word, and an unbiased integer in [0, bound) (0 when bound is 0).
  uint64_t Next() { return _gen(); }
  uint64_t Below(uint64_t bound);

  // A generator seeded from the clock, independent of the global one.
  static Random FromClock();

 private:
  std::mt19937_64 _gen;
};

}  // namespace engine
