/*
 * Writes starting values straight into static members of the gameplay classes and calls Reset on
 * their callback lists. It touches no component instance, so it needs no loaded scene.
 */
#include "game/gameplay_hooks.h"

#include "game/door_opener.h"
#include "game/fortune_object_trigger_handler.h"
#include "game/gems_sprite_spawner.h"
#include "game/taro_card_opener.h"
#include "game/trigger_collectable_gems.h"
#include "game/trigger_gates_handler.h"
#include "game/ui_manager.h"

namespace game {

void ResetGameplayHooks() {
  UIManager::currentState = UIManager::GameState::None;
  DoorOpener::isNearDoors = false;
  TriggerCollectableGems::MoveSprite.Reset();
  TriggerCollectableGems::gemsAmount = 0;
  TriggerGatesHandler::CalculateProgress.Reset();
  TriggerGatesHandler::ShowCollectedText.Reset();
  TriggerGatesHandler::isGirlRotating = false;
  TriggerGatesHandler::i = 0;
  TaroCardOpener::MoveGem.Reset();
  TaroCardOpener::CountBonusGems.Reset();
  TaroCardOpener::isChoosedCard = false;
  TaroCardOpener::isAllowedToShowAllCards = false;
  // isAnimated is private; this assignment compiles because GemsSpriteSpawner names
  // ResetGameplayHooks as a friend.
  GemsSpriteSpawner::isAnimated = false;
  FortuneObjectTriggerHandler::isDestroyed = false;
}

}  // namespace game
