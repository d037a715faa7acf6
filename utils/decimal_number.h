#pragma once
// A number as sign * mantissa * 10^exponent, for display formats that must round halves as
// decimals do (0.15 to one decimal is 0.2, which binary arithmetic would give as 0.1).
#include <cstdint>

namespace utils {

struct DecimalNumber {
  uint64_t mantissa = 0;
  int exponent = 0;
  bool negative = false;

  static DecimalNumber FromInt(int v);
  // The float rounded to 7 significant digits, halves away from zero, from its exact decimal
  // expansion: the value that number patterns of 32-bit floats work on. Finite values only.
  static DecimalNumber FromFloat(float f);

  // |value| * 10^shift rounded to a whole number, halves away from zero.
  uint64_t RoundScaled(int shift) const;
};

}  // namespace utils
