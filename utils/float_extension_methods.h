#pragma once
// Small numeric helpers on 32-bit floats, written to be called on the value itself.

namespace utils {

class FloatExtensionMethods {
 public:
  FloatExtensionMethods() = delete;

  // Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4). Values beyond the int
  // range saturate and NaN gives 0, so the conversion is always defined.
  static int RoundToInt(float f);
  static float Clamp(float f, float min, float max);
  static float Clamp01(float f) { return Clamp(f, 0.0f, 1.0f); }
  static float Abs(float f);
  // Compared against the smallest positive (subnormal) float: in effect only zero is zero.
  static bool IsEqualToZero(float floatA);
  // False for zero and for NaN.
  static bool NotEqualToZero(float floatA);
  // Into [-180, 180]; the remainder is the truncating one (sign of the argument).
  static float Wrap180(float toWrap);
  // Into [0, 1) (a tiny negative value rounds up to exactly 1 in float arithmetic).
  static float Wrap1(float toWrap);
  // number - floor(number), so -1.25 gives 0.75.
  static float GetFraction(float number);
};

class BoolExtensionMethods {
 public:
  BoolExtensionMethods() = delete;
  static bool Invert(bool b) { return !b; }
  static int ToInt(bool b) { return b ? 1 : 0; }
};

}  // namespace utils
