/*
 * Polls InputSystem each frame and forwards the directions to a PlayerSingle, which does the
 * moving itself. This component's own object stays where it is.
 */
#include "samples/player_move_controller.h"

#include "engine/log.h"
#include "engine/value_codec.h"
#include "framework/injection/marks.h"

namespace samples {

using framework::InjectedMono;
namespace marks = framework::marks;

void PlayerMoveController::Describe(engine::ClassBuilder<PlayerMoveController>& c) {
  c.Base<InjectedMono>();
  c.Field("_inputSystem", &PlayerMoveController::_inputSystem, marks::In);
  c.Field("_player", &PlayerMoveController::_player, marks::In);
}

void PlayerMoveController::OnSyncStart() {
  if (!_inputSystem) engine::Log::ErrorF("PlayerMoveController on '{}' found no InputSystem on the services object", Name());
  // Tested apart from the service, so two missing targets give two errors.
  if (!_player) engine::Log::ErrorF("PlayerMoveController on '{}' found no active PlayerSingle in the scene", Name());
}

void PlayerMoveController::Update() {
  const InputSystem* inputSystem = _inputSystem.Get();
  const InputData* input = inputSystem ? inputSystem->InputData() : nullptr;
  PlayerSingle* player = _player.Get();
  // Both pointers are fetched anew each frame and none is kept, so the frame is skipped while
  // either is missing.
  if (!input || !player) return;
  if (input->IsUp) player->MoveUp();
  if (input->IsDown) player->MoveDown();
  if (input->IsLeft) player->MoveLeft();
  if (input->IsRight) player->MoveRight();
}

}  // namespace samples
