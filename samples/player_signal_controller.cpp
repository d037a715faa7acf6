/*
 * Moves its object from a signal handler instead of an Update, so nothing happens between signals.
 * Each call moves for one frame, and two signals in one frame therefore move it twice.
 */
#include "samples/player_signal_controller.h"

#include "samples/axis_move.h"

namespace samples {

using framework::InjectedMono;

void PlayerSignalController::Describe(engine::ClassBuilder<PlayerSignalController>& c) {
  c.Base<InjectedMono>();
  c.Sub("OnInputData", &PlayerSignalController::OnInputData);
}

void PlayerSignalController::OnInputData(InputSignalData data) {
  if (data.IsUp) samples::MoveForOneFrame(*this, samples::kUp);
  if (data.IsDown) samples::MoveForOneFrame(*this, samples::kDown);
  if (data.IsLeft) samples::MoveForOneFrame(*this, samples::kLeft);
  if (data.IsRight) samples::MoveForOneFrame(*this, samples::kRight);
}

}  // namespace samples
