#pragma once
// The marker of signal records. A signal is a small value record deriving from ISignal; its exact
// type is its channel on the SignalBus. The marker has no members, so records stay plain values
// that are copied for every handler.

namespace framework {

struct ISignal {};

}  // namespace framework
