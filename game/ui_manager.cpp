/*
 * Drives the level's screens from one static state. Gameplay code such as the finish trigger, and
 * the play button, write currentState; Update compares it with previousState each frame and runs
 * the matching handler once per change. The restart and next buttons bypass the state and go
 * straight to the scene progression. Handles that resolve to nothing are skipped, so a screen or
 * helper may be absent.
 */
#include "game/ui_manager.h"

#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/value_codec.h"
#include "framework/levels/scene_progression.h"
#include "game/feedback.h"
#include "game/fortune_manager.h"
#include "services/analytics_handler.h"

namespace game {

using framework::SceneProgression;
using services::AnalyticsHandler;

void UIManager::Describe(engine::ClassBuilder<UIManager>& c) {
  c.Setting("mainMenuScreen", &UIManager::mainMenuScreen);
  c.Setting("hudScreen", &UIManager::hudScreen);
  c.Setting("levelCompleteScreen", &UIManager::levelCompleteScreen);
  c.Setting("levelLoseScreen", &UIManager::levelLoseScreen);
  c.Setting("fortuneManager", &UIManager::fortuneManager);
  c.Method("OnPlayButton", &UIManager::OnPlayButton);
  c.Method("RestartLevel", &UIManager::RestartLevel);
  c.Method("LoadNextLevel", &UIManager::LoadNextLevel);
  c.Method("OnLevelComplete", &UIManager::OnLevelComplete);
  c.Method("OnMenuStart", &UIManager::OnMenuStart);
  c.Method("OnGameStart", &UIManager::OnGameStart);
  c.Method("OnLevelLose", &UIManager::OnLevelLose);
}

void UIManager::Awake() {
  engine::Scene& scene = GetScene();
  _analyticsHandler = scene.FindFirst<AnalyticsHandler>();
  _sceneProgression = scene.FindFirst<SceneProgression>();
  // The static state outlives a scene load, so a LevelComplete left by the last level would
  // otherwise show the complete screen again here. With both values at None, Update stays idle
  // until another value is written.
  currentState = GameState::None;
  previousState = GameState::None;
  fortuneManager = GetSceneObject().GetComponent<FortuneManager>();
  Feedback::LevelLoaded();
}

namespace {
void SetActive(const engine::Handle<engine::SceneObject>& screen, bool active) {
  if (engine::SceneObject* o = screen.Get()) o->SetActive(active);
}
}  // namespace

// Polled, not signalled: a value written twice between two frames gets only the reaction of the
// last one.
void UIManager::Update() {
  if (previousState == currentState) return;
  // Recorded before the handler runs, so a state that a handler writes itself still counts as a
  // change on the next frame.
  previousState = currentState;
  switch (currentState) {
    case GameState::Menu: OnMenuStart(); break;
    case GameState::Game: OnGameStart(); break;
    case GameState::LevelComplete: OnLevelComplete(); break;
    case GameState::LevelFailed: OnLevelLose(); break;
    case GameState::None:
    // Switches no screen but is still recorded, so a later move to Game is seen as a change.
    case GameState::PreGame: break;
  }
}

void UIManager::OnMenuStart() { SetActive(mainMenuScreen, true); }

void UIManager::OnGameStart() {
  SetActive(mainMenuScreen, false);
  SetActive(hudScreen, true);
}

void UIManager::OnLevelLose() {
  SetActive(hudScreen, false);
  SetActive(levelLoseScreen, true);
}

void UIManager::OnLevelComplete() { StartRoutine(WaitToShowLevelComplete()); }

engine::Routine UIManager::WaitToShowLevelComplete() {
  SetActive(hudScreen, false);
  co_await engine::WaitForSeconds(0.75f);
  SetActive(levelCompleteScreen, true);
}

void UIManager::OnPlayButton() {
  // A wholly unlocked fortune starts over: the next level start draws a new one.
  if (FortuneManager* fortune = fortuneManager.Get()) {
    const engine::Transform* chosen = fortune->ChosenFortuneTransform();
    const int32_t sentences = chosen ? static_cast<int32_t>(chosen->ChildCount()) : 0;
    // With 4 sentences, 4 unlocked starts over and 3 keeps the fortune. Without a chosen fortune
    // the count is 0, so any unlocked number from 0 up starts over too.
    if (fortune->NumberOfUnLockedSentence() >= sentences) {
      fortune->SetNumberOfUnLockedSentence(0);
      fortune->SetIsChosenFortune(0);
      fortune->SetCurrentFillBar(0.0f);
      fortune->ReChoosePrediction();
    }
  }
  // Only the state is written here; the menu gives way to the HUD when Update next runs.
  currentState = GameState::Game;
}

void UIManager::RestartLevel() {
  // Reported before the reload is requested, while the active build index is still that of the
  // level being restarted.
  if (AnalyticsHandler* analytics = _analyticsHandler.Get()) analytics->Restart(GetEngine().ActiveBuildIndex());
  if (SceneProgression* progression = _sceneProgression.Get()) progression->ReloadScene();
}

void UIManager::LoadNextLevel() {
  if (SceneProgression* progression = _sceneProgression.Get()) progression->LoadNextScene(true);
}

}  // namespace game
