#include "game/progress_bar_manager.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/tween/tweens.h"
#include "engine/value_codec.h"
#include "game/feedback.h"
#include "game/trigger_gates_handler.h"

namespace game {

void ProgressBarManager::Describe(engine::ClassBuilder<ProgressBarManager>& c) {
  c.Setting("progressBarImage", &ProgressBarManager::progressBarImage);
  c.Setting("fortuneManager", &ProgressBarManager::fortuneManager);
}

void ProgressBarManager::Start() {
  progressBarImage = GetSceneObject().GetComponent<engine::Image>();
  TriggerGatesHandler::CalculateProgress.Add<&ProgressBarManager::FillTheProgressBar>(*this);
  fortuneManager = GetSceneObject().GetComponentInParent<FortuneManager>(true);
  engine::Image* image = progressBarImage.Get();
  FortuneManager* fortune = fortuneManager.Get();
  if (!image || !fortune) {
    engine::Log::ErrorF("ProgressBarManager on '{}' needs an image on its object and a FortuneManager above it",
                        Name());
    return;
  }
  image->SetFillAmount(fortune->CurrentFillBar());
  engine::Log::InfoF("{}", image->FillAmount());
  _showsStoredFill = true;
}

void ProgressBarManager::Update() {
  // A developer's shortcut, never a player's.
  if (GetEngine().GetConfig().developer && GetEngine().GetInput().GetKeyDown("e")) FillTheProgressBar(0.2f);
}

void ProgressBarManager::FillTheProgressBar(float points) {
  if (isUpgraded) return;
  engine::Image* image = progressBarImage.Get();
  if (!image) return;
  const float target = image->FillAmount() + points;
  if (target >= 1.0f) isUpgraded = true;
  const engine::Handle<ProgressBarManager> self(this);
  engine::Tweens::FillAmount(*image, target, 0.5f).OnComplete([self] {
    if (ProgressBarManager* bar = self.Get()) bar->OnFillCompleted();
  });
}

void ProgressBarManager::OnFillCompleted() {
  engine::Image* image = progressBarImage.Get();
  FortuneManager* fortune = fortuneManager.Get();
  if (!image) return;
  if (image->FillAmount() >= 1.0f) {
    if (engine::Transform* parent = GetTransform().Parent())
      engine::Tweens::ShakeScale(*parent, 0.35f, engine::Vec3(0.5f, 0.35f, 0.0f), 6, 65, true);
    image->SetFillAmount(0.0f);
    if (fortune) {
      fortune->SetNumberOfUnLockedSentence(fortune->NumberOfUnLockedSentence() + 1);
      engine::Log::InfoF("{}", fortune->NumberOfUnLockedSentence());
    }
    Feedback::SentenceUnlocked();
    isUpgraded = false;
  }
  // A fill that ends after the bar was hidden (the HUD goes at the finish while a gain is still
  // animating) would otherwise leave the stored fill behind what the bar shows: a bar that
  // unlocked a sentence must not carry its old fill into the next level as well.
  if (fortune && !IsActiveAndEnabled()) fortune->SetCurrentFillBar(image->FillAmount());
}

void ProgressBarManager::OnDisable() {
  // A bar that never had its first frame (a HUD shown and hidden again at once) shows the
  // scene's fill, not the stored one: storing that would lose the player's progress.
  if (!_showsStoredFill) return;
  engine::Image* image = progressBarImage.Get();
  FortuneManager* fortune = fortuneManager.Get();
  if (image && fortune) fortune->SetCurrentFillBar(image->FillAmount());
}

}  // namespace game
