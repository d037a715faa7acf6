#pragma once
// Angle helpers in degrees. Unlike FloatExtensionMethods::Wrap180, WrapAngle does not raise
// negative remainders, and UnwrapAngle leaves positive angles as they are.

namespace utils {

class MathUtils {
 public:
  MathUtils() = delete;
  // In (-360, 180]: -270 stays -270, 270 gives -90.
  static float WrapAngle(float angle);
  // angle itself when not negative (400 stays 400); otherwise 360 - (-angle mod 360), so -90
  // gives 270 and -360 gives 360.
  static float UnwrapAngle(float angle);
};

}  // namespace utils
