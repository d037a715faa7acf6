#pragma once
// The direction keys held in the current frame, as InputSystem reads them.

namespace samples {

struct InputData {
  bool IsUp = false;
  bool IsDown = false;
  bool IsRight = false;
  bool IsLeft = false;
};

}  // namespace samples
