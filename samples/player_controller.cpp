/*
 * Moves its own object by polling the injected InputSystem once per frame, then passing each
 * direction held in the record to MoveForOneFrame. OnSyncStart only reports a missing service.
 */
#include "samples/player_controller.h"

#include "engine/log.h"
#include "engine/value_codec.h"
#include "framework/injection/marks.h"
#include "samples/axis_move.h"

namespace samples {

using framework::InjectedMono;
namespace marks = framework::marks;

void PlayerController::Describe(engine::ClassBuilder<PlayerController>& c) {
  c.Base<InjectedMono>();
  c.Field("_inputSystem", &PlayerController::_inputSystem, marks::In);
}

void PlayerController::OnSyncStart() {
  if (!_inputSystem) engine::Log::ErrorF("PlayerController on '{}' found no InputSystem on the services object", Name());
}

void PlayerController::Update() {
  const InputSystem* inputSystem = _inputSystem.Get();
  const InputData* input = inputSystem ? inputSystem->InputData() : nullptr;
  // Covers both a missing service and a null record.
  if (!input) return;
  // Independent tests, not a chain: IsUp with IsRight makes two moves in the same frame.
  if (input->IsUp) samples::MoveForOneFrame(*this, samples::kUp);
  if (input->IsDown) samples::MoveForOneFrame(*this, samples::kDown);
  if (input->IsLeft) samples::MoveForOneFrame(*this, samples::kLeft);
  if (input->IsRight) samples::MoveForOneFrame(*this, samples::kRight);
}

}  // namespace samples
