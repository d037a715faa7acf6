/*
 * Start finds the tagged object and the label; Update measures the distance between this object
 * and the tagged one until it first falls below the limit, then resizes the label and stops
 * checking.
 */
#include "game/player_distance_checker.h"

#include <glm/geometric.hpp>

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/transform.h"

namespace game {

void PlayerDistanceChecker::Describe(engine::ClassBuilder<PlayerDistanceChecker>& c) {}

void PlayerDistanceChecker::Start() {
  player = GetScene().FindWithTag("Player");
  _textMesh = GetSceneObject().GetComponent<engine::TextMesh>();
}

void PlayerDistanceChecker::Update() {
  if (isTextVisible) return;
  const engine::SceneObject* runner = player.Get();
  engine::TextMesh* label = _textMesh.Get();
  if (!runner || !label) return;
  // A distance of exactly 90 still counts as too far.
  if (glm::distance(GetTransform().Position(), runner->GetTransform().Position()) >= kShowDistance) return;
  label->characterSize = kShownCharacterSize;
  isTextVisible = true;
  engine::Log::Info("IM Here");
}

}  // namespace game
