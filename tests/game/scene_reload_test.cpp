// A level is left only by a scene load: afterwards every callback list holds the do-nothing
// function and the new scene's subscribers, and counters and flags start again.
#include <string>

#include "game/gameplay_hooks.h"
#include "game/gems_sprite_spawner.h"
#include "game/taro_card_opener.h"
#include "game/trigger_collectable_gems.h"
#include "game/trigger_gates_handler.h"
#include "game/ui_manager.h"
#include "tests/game/runner_fixture.h"

using game::GemsSpriteSpawner;
using game::TriggerCollectableGems;
using game::TriggerGatesHandler;

namespace game_test {
namespace {

constexpr const char* kLevel = R"([
  {"name":"Canvas","transform":{"type":"RectTransform"},"components":[{"type":"Canvas"}],"children":[
    {"name":"Hud","transform":{"type":"RectTransform"},"components":[{"type":"GemsSpriteSpawner",
      "settings":{"UI_Element":"/Canvas/Hud/Icon","progressBar":"/Canvas/Hud/Icon","progressBarTransform":"/Canvas/Hud/Icon"}}],
     "children":[{"name":"Icon","transform":{"type":"RectTransform"}}]},
    {"name":"Banner","transform":{"type":"RectTransform"},"components":[{"type":"TextCollectedAnimator"}]}]},
  {"name":"Recorder","components":[{"type":"HookRecorder"}]},
  {"name":"Sparkle","components":[{"type":"ParticleSystem"}]},
  {"name":"Road","components":[{"type":"GatesTextHandler","settings":{"gatesText":["one","two"]}}],"children":[
    {"name":"Group","transform":{"position":[0,0,10]},"children":[{"name":"Gate","components":[
      {"type":"BoxCollider","settings":{"size":[4,2,0.5],"isTrigger":true}},{"type":"TriggerGatesHandler"}]}]}]},
  {"name":"Gem","tag":"Gem","transform":{"position":[0,0,5]},"components":[
    {"type":"SphereCollider","settings":{"radius":0.5,"isTrigger":true}},
    {"type":"TriggerCollectableGems","settings":{"particle":"/Sparkle"}}]},
  FOLLOWER
])";

// A level without gates or a recorder of its own: nothing resets the progress list.
constexpr const char* kLevelWithoutGates = R"([
  {"name":"Sparkle","components":[{"type":"ParticleSystem"}]},
  {"name":"Gem","tag":"Gem","transform":{"position":[0,0,5]},"components":[
    {"type":"SphereCollider","settings":{"radius":0.5,"isTrigger":true}},
    {"type":"TriggerCollectableGems","settings":{"particle":"/Sparkle"}}]},
  FOLLOWER
])";

class SceneReloadTest : public RunnerTest {
 protected:
  static std::string WithRunner(std::string level) {
    level.replace(level.find("FOLLOWER"), 8, Runner());
    return level;
  }
  // Through the gem, then the gate. Physics steps every 0.02 s, so not every 1/60 s frame has
  // one: two frames per move.
  void Play() {
    engine::Transform& runner = Object("/Follower/Character").GetTransform();
    runner.SetPosition({0, 0, 5});
    Frames(2);
    runner.SetPosition({0, 0, 10});
    Frames(2);
  }
};

TEST_F(SceneReloadTest, ListsHoldOnlyTheNewScenesSubscribersAndCountersStartAgain) {
  LoadLevel(WithRunner(kLevel));
  Frames(1);
  Play();
  ASSERT_EQ(TriggerCollectableGems::gemsAmount, 1);
  ASSERT_EQ(TriggerGatesHandler::PhraseIndex(), 1);
  ASSERT_EQ(Record().texts, std::vector<std::string>{"one"});

  engine->LoadScene(1);
  Frames(1);  // the load happens at the end of this frame
  Frames(1);  // first-frame hooks of the new scene
  EXPECT_EQ(TriggerCollectableGems::gemsAmount, 0);
  EXPECT_EQ(TriggerGatesHandler::PhraseIndex(), 0);
  EXPECT_FALSE(TriggerGatesHandler::IsGirlRotating());
  EXPECT_FALSE(GemsSpriteSpawner::IsAnimated());
  // The do-nothing function and the new scene's subscribers, nothing else.
  EXPECT_EQ(TriggerGatesHandler::CalculateProgress.Count(), 2u);  // the recorder
  EXPECT_EQ(TriggerGatesHandler::ShowCollectedText.Count(), 3u);  // recorder, banner
  EXPECT_EQ(TriggerCollectableGems::MoveSprite.Count(), 3u);      // recorder, spawner
  Record().Clear();
  Play();
  EXPECT_EQ(Record().texts, std::vector<std::string>{"one"});  // from the first phrase again
  EXPECT_EQ(Record().progress, (std::vector<float>{0.005f, 0.2f}));
}

TEST_F(SceneReloadTest, ASubscriberOfAnUnloadedSceneIsNeverCalled) {
  LoadLevel(WithRunner(kLevel));
  Frames(1);
  WriteAsset("scenes/bare.json",
             fmt::format(R"({{"format":1,"name":"Bare","objects":{}}})", WithRunner(kLevelWithoutGates)));
  engine::BuildList build;
  build.scenes = {"scenes/boot.json", "scenes/level.json", "scenes/bare.json"};
  engine->SetBuild(std::move(build));
  engine->LoadScene(2);
  Frames(2);
  Record().Clear();
  Object("/Follower/Character").GetTransform().SetPosition({0, 0, 5});
  Frames(1);
  EXPECT_EQ(TriggerCollectableGems::gemsAmount, 1);
  EXPECT_TRUE(Record().progress.empty());
  EXPECT_EQ(TriggerGatesHandler::CalculateProgress.LiveSubscribers(), 0u);
}

// What test fixtures call between runs: every hook back to its value at program start, the
// private ones too, without a scene to run creation hooks.
TEST_F(SceneReloadTest, ResettingTheGameplayHooksPutsEveryOneBackAsAtProgramStart) {
  LoadLevel(WithRunner(kLevel));
  Frames(1);
  game::UIManager::currentState = game::UIManager::GameState::Game;
  Play();
  ASSERT_EQ(TriggerCollectableGems::gemsAmount, 1);
  ASSERT_EQ(TriggerGatesHandler::PhraseIndex(), 1);
  ASSERT_TRUE(TriggerGatesHandler::IsGirlRotating());  // for 0.35 s after the gate
  engine->UnloadScene();
  game::ResetGameplayHooks();
  EXPECT_EQ(game::UIManager::currentState, game::UIManager::GameState::None);
  EXPECT_EQ(TriggerCollectableGems::gemsAmount, 0);
  EXPECT_EQ(TriggerGatesHandler::PhraseIndex(), 0);
  EXPECT_FALSE(TriggerGatesHandler::IsGirlRotating());
  EXPECT_FALSE(GemsSpriteSpawner::IsAnimated());
  // The do-nothing function alone.
  EXPECT_EQ(TriggerGatesHandler::CalculateProgress.Count(), 1u);
  EXPECT_EQ(TriggerGatesHandler::ShowCollectedText.Count(), 1u);
  EXPECT_EQ(TriggerCollectableGems::MoveSprite.Count(), 1u);
  EXPECT_EQ(game::TaroCardOpener::MoveGem.Count(), 1u);
  EXPECT_EQ(game::TaroCardOpener::CountBonusGems.Count(), 1u);
}

}  // namespace
}  // namespace game_test
