/*
 * Maps raw generator words to integers, floats and sphere points. Both Range overloads draw
 * through Below, and the sphere methods draw through Range. Every draw advances the one generator,
 * so an added or dropped call shifts the later results of the same seed.
 */
#include "engine/random.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

uint64_t Random::Below(uint64_t bound) {
  if (bound == 0) return 0;
  // Words below 2^64 mod bound would make the low results more likely than the high ones.
  const uint64_t threshold = (0 - bound) % bound;
  // For bound 10 the threshold is 6: words 0 to 5 are drawn again, and the rest divide evenly
  // among the ten results.
  for (;;) {
    const uint64_t r = _gen();
    if (r >= threshold) return r % bound;
  }
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto span = static_cast<uint64_t>(int64_t{maxExclusive} - int64_t{minInclusive});
  return static_cast<int>(int64_t{minInclusive} + static_cast<int64_t>(Below(span)));
}

float Random::Range(float a, float b) {
  if (b < a) std::swap(a, b);
  if (a == b) return a;
  constexpr uint64_t kSteps = uint64_t{1} << 24;
  const double t = static_cast<double>(Below(kSteps + 1)) / static_cast<double>(kSteps);
  const double v = static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * t;
  if (std::isnan(v)) return static_cast<float>(v);  // a NaN bound
  // Rounding can carry v just past an end; the swap above gives clamp its ordered bounds.
  return std::clamp(static_cast<float>(v), a, b);
}

Vec3 Random::InsideUnitSphere() {
  for (;;) {
    Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec3 Random::OnUnitSphere() {
  for (;;) {
    Vec3 p = InsideUnitSphere();
    const float l = glm::length(p);
    if (l > 1e-4f) return p / l;
  }
}

Random Random::FromClock() {
  return Random(static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

}  // namespace engine
