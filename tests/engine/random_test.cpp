#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "engine/random.h"

using engine::Random;

namespace {

// A seed fixes the run on every toolchain: these values come from our own mapping over the
// standard-defined 64-bit Mersenne Twister, not from a standard library's distributions.
TEST(RandomTest, TheFirstValuesOfASeedArePinned) {
  Random raw(5489);
  EXPECT_EQ(raw.Next(), 14514284786278117030ull) << "the generator's own reference value";

  Random r(42);
  std::vector<int> ints;
  for (int i = 0; i < 6; ++i) ints.push_back(r.Range(0, 100));
  std::vector<float> floats;
  for (int i = 0; i < 4; ++i) floats.push_back(r.Range(-2.0f, 3.0f));
  const int wide = r.Range(INT_MIN, INT_MAX);
  EXPECT_EQ(ints, (std::vector<int>{6, 24, 50, 62, 81, 28}));
  EXPECT_EQ(floats, (std::vector<float>{1.95735323f, -1.24574161f, -1.42774653f, 1.06648517f}));
  EXPECT_EQ(wide, -1897348168);
}

TEST(RandomTest, IntegerRangesStayInsideTheirBoundsAndReachEveryValue) {
  Random r(7);
  struct Case {
    int lo, hi;
  };
  for (const Case c : {Case{0, 1}, Case{-3, 4}, Case{2, 9}, Case{INT_MAX - 2, INT_MAX}, Case{INT_MIN, INT_MIN + 3}}) {
    std::vector<int> seen(static_cast<size_t>(int64_t{c.hi} - c.lo), 0);
    for (int i = 0; i < 2000; ++i) {
      const int v = r.Range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LT(v, c.hi) << "the upper bound is exclusive";
      ++seen[static_cast<size_t>(int64_t{v} - c.lo)];
    }
    for (size_t k = 0; k < seen.size(); ++k) EXPECT_GT(seen[k], 0) << c.lo << ".." << c.hi << " never gave " << k;
  }
  EXPECT_EQ(r.Range(5, 5), 5) << "an empty range gives its lower bound";
  EXPECT_EQ(r.Range(5, -5), 5);
  for (int i = 0; i < 1000; ++i) {
    const int v = r.Range(INT_MIN, INT_MAX);  // a span that does not fit in an int
    ASSERT_LT(v, INT_MAX);
  }
}

TEST(RandomTest, DrawsAreEvenlySpread) {
  // Unbiased by construction; a coarse check that the mapping does not favour low values (as a
  // bare modulo of a small generator would for a span that does not divide its range).
  Random r(99);
  constexpr int kDraws = 60000;
  std::vector<int> counts(6, 0);
  double sum = 0;
  for (int i = 0; i < kDraws; ++i) {
    ++counts[static_cast<size_t>(r.Range(0, 6))];
    sum += r.Value();
  }
  for (int c : counts) EXPECT_NEAR(c, kDraws / 6, kDraws / 60);
  EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
}

TEST(RandomTest, FloatRangesAreInclusiveInEitherOrder) {
  Random r(3);
  for (int i = 0; i < 5000; ++i) {
    const float v = r.Range(-1.5f, 2.5f);
    ASSERT_GE(v, -1.5f);
    ASSERT_LE(v, 2.5f);
    const float w = r.Range(4.0f, 1.0f);
    ASSERT_GE(w, 1.0f);
    ASSERT_LE(w, 4.0f);
    const float huge = r.Range(-3.0e38f, 3.0e38f);  // b - a overflows a float
    ASSERT_TRUE(std::isfinite(huge));
  }
  EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomTest, SpherePointsLieInsideOrOnTheSphere) {
  Random r(11);
  for (int i = 0; i < 1000; ++i) {
    const engine::Vec3 in = r.InsideUnitSphere();
    ASSERT_LE(glm::dot(in, in), 1.0f);
    EXPECT_NEAR(glm::length(r.OnUnitSphere()), 1.0f, 1e-5f);
  }
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
  Random a(123), b(123), c(124);
  bool differs = false;
  for (int i = 0; i < 50; ++i) {
    const int x = a.Range(0, 1000);
    EXPECT_EQ(x, b.Range(0, 1000));
    differs |= x != c.Range(0, 1000);
  }
  EXPECT_TRUE(differs);
}

}  // namespace
