/*
 * Start finds the path follower on this object, and Update polls the static UIManager state to
 * switch it.
 */
#include "game/spline_follower_controller.h"

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "game/ui_manager.h"

namespace game {

void SplineFollowerController::Describe(engine::ClassBuilder<SplineFollowerController>& c) {}

void SplineFollowerController::Start() { _splineFollower = GetSceneObject().GetComponent<engine::SplineFollower>(); }

void SplineFollowerController::Update() {
  engine::SplineFollower* follower = _splineFollower.Get();
  if (!follower) return;
  // The flag makes this a single switch-on: if other code stops the follower during the run, it is
  // not restarted here.
  if (UIManager::currentState == UIManager::GameState::Game && !isStartedGame) {
    isStartedGame = true;
    follower->follow = true;
  }
  if (UIManager::currentState == UIManager::GameState::LevelComplete) follower->follow = false;
}

}  // namespace game
