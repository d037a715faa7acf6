#include "engine/random.h"

#include <chrono>
#include <cmath>

namespace engine {

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(_gen);
}

float Random::Range(float a, float b) {
  if (b < a) std::swap(a, b);
  if (a == b) return a;
  // Inclusive of both ends: draw on a closed grid of 2^24 steps.
  std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
  const float t = static_cast<float>(d(_gen)) / static_cast<float>(1u << 24);
  return a + (b - a) * t;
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
