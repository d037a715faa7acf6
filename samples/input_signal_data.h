#pragma once
// The direction keys held in a frame, as a signal.
#include "framework/injection/i_signal.h"

namespace samples {

struct InputSignalData : framework::ISignal {
  bool IsUp = false;
  bool IsDown = false;
  bool IsRight = false;
  bool IsLeft = false;
};

}  // namespace samples
