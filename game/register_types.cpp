#include "game/register_types.h"

#include "engine/registry.h"
#include "game/character_movement.h"
#include "game/gates_text_handler.h"
#include "game/trigger_collectable_gems.h"
#include "game/trigger_gates_handler.h"
#include "game/ui_manager.h"

void RegisterGameTypes() {
  engine::Registry::Of<UIManager>();
  engine::Registry::Of<CharacterMovement>();
  engine::Registry::Of<TriggerCollectableGems>();
  engine::Registry::Of<TriggerGatesHandler>();
  engine::Registry::Of<GatesTextHandler>();
}
