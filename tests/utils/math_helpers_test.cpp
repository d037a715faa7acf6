/*
 * Checks angle wrapping, float rounding and clamping, and the serializable vector and quaternion
 * types. The functions are called directly, with no engine or scene. Most of the checks sit at the
 * borders, such as half turns, exact halves, NaN and values too large for an int.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "utils/float_extension_methods.h"
#include "utils/math_utils.h"
#include "utils/serializable_utils.h"

using utils::BoolExtensionMethods;
using utils::FloatExtensionMethods;
using utils::MathUtils;
using utils::SerializableUtils;

namespace {

struct AngleCase {
  float in;
  float wrap180, wrapAngle, unwrapAngle;
};

// Wrap180 folds both sides into -180 to 180 and keeps the sign of a half turn. WrapAngle takes the
// remainder by 360 and folds only what is above 180, so 270 becomes -90 but -190 stays.
// UnwrapAngle leaves positive angles alone, even 725, and adds 360 to the remainder of negative
// ones: -540 leaves -180 and gives 180, while -360 leaves 0 and gives 360.
TEST(AngleHelpers, WrapAndUnwrapTable) {
  const std::vector<AngleCase> cases = {
      // in      Wrap180  WrapAngle  UnwrapAngle
      {540, 180, 180, 540},
      {-190, 170, -190, 170},
      {-540, -180, -180, 180},
      {-270, 90, -270, 90},
      {270, -90, -90, 270},
      {-90, -90, -90, 270},
      {-360, 0, 0, 360},  // -0 compares equal to 0
      {-720, 0, 0, 360},
      {725, 5, 5, 725},
      {400, 40, 40, 400},
      {180, 180, 180, 180},
      {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(FloatExtensionMethods::Wrap180(c.in), c.wrap180) << c.in;
    EXPECT_FLOAT_EQ(MathUtils::WrapAngle(c.in), c.wrapAngle) << c.in;
    EXPECT_FLOAT_EQ(MathUtils::UnwrapAngle(c.in), c.unwrapAngle) << c.in;
  }
}

// Both subtract the largest integer not above the value, so negative input still gives a positive
// part: -1.25 - (-2) = 0.75.
TEST(FloatHelpers, Wrap1AndFraction) {
  EXPECT_FLOAT_EQ(FloatExtensionMethods::Wrap1(-0.25f), 0.75f);
  EXPECT_FLOAT_EQ(FloatExtensionMethods::Wrap1(2.0f), 0.0f);
  EXPECT_FLOAT_EQ(FloatExtensionMethods::Wrap1(3.5f), 0.5f);
  EXPECT_FLOAT_EQ(FloatExtensionMethods::GetFraction(-1.25f), 0.75f);
  EXPECT_FLOAT_EQ(FloatExtensionMethods::GetFraction(2.75f), 0.75f);
}

// Values beyond the int range stop at its limits and NaN gives 0. A plain C++ cast of such values
// has undefined behaviour, so the function has to handle them before it converts.
TEST(FloatHelpers, RoundToIntHalvesToEven) {
  const std::vector<std::pair<float, int>> cases = {{2.5f, 2},   {3.5f, 4},   {-2.5f, -2}, {-3.5f, -4},
                                                    {0.5f, 0},   {1.5f, 2},   {2.4999f, 2}, {2.5001f, 3},
                                                    {-0.4f, 0},  {-1.6f, -2}, {1e10f, std::numeric_limits<int>::max()},
                                                    {-1e10f, std::numeric_limits<int>::min()}};
  for (const auto& [f, i] : cases) EXPECT_EQ(FloatExtensionMethods::RoundToInt(f), i) << f;
  EXPECT_EQ(FloatExtensionMethods::RoundToInt(std::nanf("")), 0);
}

TEST(FloatHelpers, ZeroTestsAndClamps) {
  const float tiny = std::numeric_limits<float>::denorm_min();
  EXPECT_TRUE(FloatExtensionMethods::IsEqualToZero(0.0f));
  EXPECT_TRUE(FloatExtensionMethods::IsEqualToZero(-0.0f));
  // No tolerance is applied: even the smallest positive float is not zero.
  EXPECT_FALSE(FloatExtensionMethods::IsEqualToZero(tiny));
  EXPECT_FALSE(FloatExtensionMethods::NotEqualToZero(0.0f));
  // Differs from the plain != operator, which is true for NaN.
  EXPECT_FALSE(FloatExtensionMethods::NotEqualToZero(std::nanf("")));
  EXPECT_TRUE(FloatExtensionMethods::NotEqualToZero(2 * tiny));
  EXPECT_EQ(FloatExtensionMethods::Clamp(5, 0, 3), 3);
  EXPECT_EQ(FloatExtensionMethods::Clamp(-5, 0, 3), 0);
  EXPECT_EQ(FloatExtensionMethods::Clamp01(0.25f), 0.25f);
  EXPECT_EQ(FloatExtensionMethods::Abs(-2), 2);
  EXPECT_TRUE(BoolExtensionMethods::Invert(false));
  EXPECT_EQ(BoolExtensionMethods::ToInt(true), 1);
  EXPECT_EQ(BoolExtensionMethods::ToInt(false), 0);
}

TEST(SerializableUtils, TextFormsAndConversions) {
  const SerializableUtils::SerializableVector3 v(1, 2.5f, -3);
  EXPECT_EQ(v.ToString(), "[1, 2.5, -3]");
  const engine::Vec3 asVec = v;
  EXPECT_EQ(asVec, engine::Vec3(1, 2.5f, -3));
  // Built by implicit conversion from the engine's vector. 0.1 must print as "0.1", without the
  // digits of float error.
  const SerializableUtils::SerializableVector3 back = engine::Vec3(0.1f, 0, 7);
  EXPECT_EQ(back.ToString(), "[0.1, 0, 7]");

  // No normalisation either way.
  const SerializableUtils::SerializableQuaternion q(0, 0, 2, 2);
  // The length of (0, 0, 2, 2) is about 2.83, so a conversion that normalised would give about
  // 0.707 instead of 2.
  const engine::Quat asQuat = q;
  EXPECT_EQ(asQuat.z, 2);
  EXPECT_EQ(asQuat.w, 2);
  EXPECT_EQ(SerializableUtils::SerializableQuaternion(asQuat), q);
  EXPECT_EQ(q.ToString(), "[0, 0, 2, 2]");
}

}  // namespace
