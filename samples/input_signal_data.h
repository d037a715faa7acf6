#pragma once
// The direction keys held in a frame, as a signal.
#include "framework/injection/i_signal.h"

struct InputSignalData : ISignal {
  bool IsUp = false;
  bool IsDown = false;
  bool IsRight = false;
  bool IsLeft = false;
};
