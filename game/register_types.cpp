#include "game/register_types.h"

#include "engine/registry.h"
#include "game/bonus_gems_counter.h"
#include "game/camera_following.h"
#include "game/character_movement.h"
#include "game/gates_text_handler.h"
#include "game/gem_rotation.h"
#include "game/gems_sprite_spawner.h"
#include "game/look_at_camera_object.h"
#include "game/player_distance_checker.h"
#include "game/spline_follower_controller.h"
#include "game/spline_speed_controller.h"
#include "game/text_collected_animator.h"
#include "game/trigger_collectable_gems.h"
#include "game/trigger_gates_handler.h"
#include "game/ui_manager.h"

void RegisterGameTypes() {
  engine::Registry::Of<UIManager>();
  engine::Registry::Of<CharacterMovement>();
  engine::Registry::Of<SplineFollowerController>();
  engine::Registry::Of<SplineSpeedController>();
  engine::Registry::Of<CameraFollowing>();
  engine::Registry::Of<PlayerDistanceChecker>();
  engine::Registry::Of<LookAtCameraObject>();
  engine::Registry::Of<TriggerCollectableGems>();
  engine::Registry::Of<GemRotation>();
  engine::Registry::Of<GemsSpriteSpawner>();
  engine::Registry::Of<BonusGemsCounter>();
  engine::Registry::Of<TriggerGatesHandler>();
  engine::Registry::Of<GatesTextHandler>();
  engine::Registry::Of<TextCollectedAnimator>();
}
