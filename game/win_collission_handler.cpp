/*
 * Turns the player's entry into the finish volume into a write of the shared state, which
 * UIManager polls to switch the screens.
 */
#include "game/win_collission_handler.h"

#include "engine/physics/collider.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/value_codec.h"
#include "game/feedback.h"
#include "game/ui_manager.h"

namespace game {

void WinCollissionHandler::Describe(engine::ClassBuilder<WinCollissionHandler>& c) {
  c.Setting("_particleSystem", &WinCollissionHandler::_particleSystem);
}

void WinCollissionHandler::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetSceneObject().CompareTag("Player")) return;
  if (engine::ParticleSystem* effect = _particleSystem.Get()) effect->Play();
  // Tested before the write below, so entering again while the level is complete replays the
  // effect without repeating this feedback.
  if (UIManager::currentState != UIManager::GameState::LevelComplete) Feedback::Finished();
  UIManager::currentState = UIManager::GameState::LevelComplete;
}

}  // namespace game
