/*
 * Hands the sample component types to the engine's registry, one call per type. The list is kept
 * by hand: a new sample component needs its own include and its own line here. Nothing is created;
 * only the types are made known.
 */
#include "samples/register_types.h"

#include "engine/registry.h"
#include "samples/example.h"
#include "samples/get_rigidbody.h"
#include "samples/input_signal_system.h"
#include "samples/input_system.h"
#include "samples/money_example.h"
#include "samples/player_controller.h"
#include "samples/player_move_controller.h"
#include "samples/player_signal_controller.h"
#include "samples/player_single.h"

namespace samples {

// InputData and InputSignalData are plain records and have nothing to register.
void RegisterSamplesTypes() {
  engine::Registry::Of<Example>();
  engine::Registry::Of<GetRigidbody>();
  engine::Registry::Of<InputSystem>();
  engine::Registry::Of<PlayerController>();
  engine::Registry::Of<PlayerSingle>();
  engine::Registry::Of<PlayerMoveController>();
  engine::Registry::Of<InputSignalSystem>();
  engine::Registry::Of<PlayerSignalController>();
  engine::Registry::Of<MoneyExample>();
}

}  // namespace samples
