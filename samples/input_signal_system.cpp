/*
 * Polls the keyboard each frame and fires a fresh signal holding the state of four keys. It fires
 * while keys stay held, not just on a press, so receivers get one signal per such frame.
 */
#include "samples/input_signal_system.h"

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "framework/injection/signal_bus.h"
#include "samples/input_signal_data.h"

namespace samples {

using framework::InjectedMono;

void InputSignalSystem::Describe(engine::ClassBuilder<InputSignalSystem>& c) {
  c.Base<InjectedMono>();
  c.Fires<InputSignalData>();
}

void InputSignalSystem::Update() {
  const engine::Input& input = GetEngine().GetInput();
  // Other keys pass this test too: holding only space fires a signal with all four flags false.
  if (!input.AnyKey()) return;
  if (!_signalBus) {
    // Once, not every frame a key is held.
    if (!_reportedNoBus) engine::Log::ErrorF("InputSignalSystem on '{}' has no signal bus; input is not announced", Name());
    _reportedNoBus = true;
    return;
  }
  InputSignalData data;
  data.IsUp = input.GetKey("w");
  data.IsDown = input.GetKey("s");
  data.IsRight = input.GetKey("d");
  data.IsLeft = input.GetKey("a");
  _signalBus->Fire(data);
}

}  // namespace samples
