/*
 * Turns each move into one MoveForOneFrame call along a fixed direction, so steady motion needs a
 * call every frame.
 */
#include "samples/player_single.h"

#include "samples/axis_move.h"

namespace samples {

void PlayerSingle::MoveUp() { samples::MoveForOneFrame(*this, samples::kUp); }
void PlayerSingle::MoveDown() { samples::MoveForOneFrame(*this, samples::kDown); }
void PlayerSingle::MoveLeft() { samples::MoveForOneFrame(*this, samples::kLeft); }
void PlayerSingle::MoveRight() { samples::MoveForOneFrame(*this, samples::kRight); }

}  // namespace samples
