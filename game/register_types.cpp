/*
 * Hands the game's component classes to the engine registry, one call for each class. The calls
 * pass nothing to one another, and their results are not used. Components find their partners at
 * run time instead: ProgressBarManager, for one, searches its parents for a FortuneManager in
 * Start. A new component needs its header included above and its own call below before scene data
 * can name it.
 */
#include "game/register_types.h"

#include "engine/registry.h"
#include "game/bonus_gems_counter.h"
#include "game/bonus_payout.h"
#include "game/camera_following.h"
#include "game/character_movement.h"
#include "game/complete_fortune_telling_choser.h"
#include "game/current_number_of_parts_shower.h"
#include "game/door_opener.h"
#include "game/fortune_manager.h"
#include "game/fortune_object_trigger_handler.h"
#include "game/fortune_opener.h"
#include "game/gates_text_handler.h"
#include "game/gem_rotation.h"
#include "game/gem_count_label.h"
#include "game/gems_sprite_spawner.h"
#include "game/look_at_camera_object.h"
#include "game/new_behaviour_script.h"
#include "game/player_distance_checker.h"
#include "game/progress_bar_manager.h"
#include "game/round_mesh.h"
#include "game/sentence_unlock_banner.h"
#include "game/spline_follower_controller.h"
#include "game/spline_speed_controller.h"
#include "game/taro_card_activator.h"
#include "game/taro_card_opener.h"
#include "game/text_collected_animator.h"
#include "game/trigger_collectable_gems.h"
#include "game/trigger_gates_handler.h"
#include "game/ui_manager.h"
#include "game/waves_animator.h"
#include "game/win_collission_handler.h"

namespace game {

void RegisterGameTypes() {
  engine::Registry::Of<UIManager>();
  engine::Registry::Of<CharacterMovement>();
  engine::Registry::Of<SplineFollowerController>();
  engine::Registry::Of<SplineSpeedController>();
  engine::Registry::Of<CameraFollowing>();
  engine::Registry::Of<PlayerDistanceChecker>();
  engine::Registry::Of<LookAtCameraObject>();
  engine::Registry::Of<TriggerCollectableGems>();
  // GemRotation describes no settings, yet it needs its call like the others: registration is what
  // lets a scene name the type at all.
  engine::Registry::Of<GemRotation>();
  engine::Registry::Of<GemsSpriteSpawner>();
  engine::Registry::Of<BonusGemsCounter>();
  engine::Registry::Of<TriggerGatesHandler>();
  engine::Registry::Of<GatesTextHandler>();
  engine::Registry::Of<TextCollectedAnimator>();
  // The fortune, the finale, the scenery and the fortune bar. GradientObject is a value with a
  // scene codec, not a component.
  engine::Registry::Of<FortuneManager>();
  engine::Registry::Of<DoorOpener>();
  engine::Registry::Of<WinCollissionHandler>();
  engine::Registry::Of<TaroCardActivator>();
  engine::Registry::Of<TaroCardOpener>();
  engine::Registry::Of<WavesAnimator>();
  engine::Registry::Of<RoundMesh>();
  // Shares a header with RoundMesh but is a separate class with its own TypeName, so the call
  // above doesn't cover it. It has an Offset where RoundMesh has a Direction.
  engine::Registry::Of<RoundMeshV2>();
  engine::Registry::Of<NewBehaviourScript>();
  engine::Registry::Of<ProgressBarManager>();
  engine::Registry::Of<FortuneOpener>();
  engine::Registry::Of<CompleteFortuneTellingChoser>();
  engine::Registry::Of<CurrentNumberOfPartsShower>();
  engine::Registry::Of<FortuneObjectTriggerHandler>();
  // The feedback around the run: the HUD's gem counter, the unlocked sentence's banner, the
  // bonus paid into the wallet.
  engine::Registry::Of<GemCountLabel>();
  // Besides its label setting, this type describes ShowSentence as a method under that name, so
  // renaming the function in C++ alone leaves the described name as it was.
  engine::Registry::Of<SentenceUnlockBanner>();
  engine::Registry::Of<BonusPayout>();
}

}  // namespace game
