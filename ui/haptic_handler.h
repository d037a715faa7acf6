#pragma once
// One short haptic pulse, when the player has haptics on.

namespace ui {

class HapticHandler {
 public:
  HapticHandler() = delete;

  // A light impact on the default device (no plain-vibration fallback, no controller rumble);
  // nothing while haptics are off.
  static void SmallHaptic();
};

}  // namespace ui
