/*
 * Slides a UI panel between its starting place and an open position, and remembers in isOpenedMenu
 * which way the toggle should go next. Start records the starting place that closing moves return
 * to, so it has to run before them. The panel's moves go through MovePanel, which can update the
 * flag when the tween ends. The open and close pair also slides a button aside and back, while the
 * toggle and the hide leave it alone.
 */
#include "game/fortune_opener.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/tween/tweens.h"
#include "engine/value_codec.h"

namespace game {

void FortuneOpener::Describe(engine::ClassBuilder<FortuneOpener>& c) {
  c.Setting("buttonTransform", &FortuneOpener::buttonTransform);
  c.Setting("fortuneMenu", &FortuneOpener::fortuneMenu);  // replaced by the own rectangle at the first frame
  c.Setting("_fortuneManager", &FortuneOpener::_fortuneManager);
  c.Method("OpenFortuneTellingMenu", &FortuneOpener::OpenFortuneTellingMenu);
  c.Method("CloseFortuneTellingMenu", &FortuneOpener::CloseFortuneTellingMenu);
  c.Method("OpenAndCloseFortuneTellingMenu", &FortuneOpener::OpenAndCloseFortuneTellingMenu);
  c.Method("HideFortuneTellingMenu", &FortuneOpener::HideFortuneTellingMenu);
}

// With 5 of 5 sentences unlocked the panel slides out by itself; with 4 of 5 it stays. That move
// waits 0.25 s and lasts 0.5 s, so the flag turns true after about 0.75 s.
void FortuneOpener::Start() {
  fortuneMenu = GetSceneObject().GetComponent<engine::RectTransform>();
  if (engine::RectTransform* menu = fortuneMenu.Get()) firstRectPos = menu->AnchoredPosition();
  else engine::Log::ErrorF("FortuneOpener on '{}' is not on a UI rectangle", Name());
  _fortuneManager = GetSceneObject().GetComponentInParent<FortuneManager>(true);
  const FortuneManager* fortune = _fortuneManager.Get();
  if (!fortune) {
    engine::Log::ErrorF("FortuneOpener on '{}' has no FortuneManager above it", Name());
    return;
  }
  // No drawn fortune is not a complete one.
  if (fortune->ChosenFortuneTransform() && fortune->NumberOfUnLockedSentence() >= fortune->SentenceCount())
    MovePanel(kOpenPosition, 0.5f, 0.25f, 1);
}

// openedAtEnd is the flag's value once the move completes: 1 for open, 0 for closed, and a
// negative number leaves the flag as it is.
void FortuneOpener::MovePanel(const engine::Vec2& to, float duration, float delay, int openedAtEnd) {
  engine::RectTransform* menu = fortuneMenu.Get();
  if (!menu) return;
  engine::Tween tween = engine::Tweens::AnchorPos(*menu, to, duration);
  if (delay > 0.0f) tween.SetDelay(delay);
  if (openedAtEnd >= 0) {
    // The tween can outlive this component, so the callback holds a handle and does nothing once
    // the opener is gone.
    const engine::Handle<FortuneOpener> self(this);
    tween.OnComplete([self, openedAtEnd] {
      if (FortuneOpener* opener = self.Get()) opener->isOpenedMenu = openedAtEnd != 0;
    });
  }
}

// The button's shift is relative to where it stands now: from x 100 it goes to -250, and closing
// brings it back to 100.
void FortuneOpener::OpenFortuneTellingMenu() {
  if (engine::RectTransform* button = buttonTransform.Get())
    engine::Tweens::AnchorPosX(*button, button->AnchoredPosition().x - 350.0f, 0.35f);
  MovePanel(kOpenPosition, 0.5f, 0.0f, -1);
}

void FortuneOpener::CloseFortuneTellingMenu() {
  if (engine::RectTransform* button = buttonTransform.Get())
    engine::Tweens::AnchorPosX(*button, button->AnchoredPosition().x + 350.0f, 0.35f);
  MovePanel(firstRectPos, 0.5f, 0.0f, -1);
}

void FortuneOpener::OpenAndCloseFortuneTellingMenu() {
  // The flag changes only when a move completes, so two quick presses move the same way.
  if (!isOpenedMenu) MovePanel(kOpenPosition, 0.35f, 0.0f, 1);
  else MovePanel(firstRectPos, 0.35f, 0.0f, 0);
}

void FortuneOpener::HideFortuneTellingMenu() {
  engine::RectTransform* menu = fortuneMenu.Get();
  if (!menu) return;
  // A move under way (the panel opening by itself, or a toggle) must not carry it back out.
  engine::Tweens::Kill(*menu);
  // A panel already in place gets no tween, so no completion would clear the flag; it is cleared
  // directly.
  if (menu->AnchoredPosition() != firstRectPos) MovePanel(firstRectPos, 0.35f, 0.0f, 0);
  else isOpenedMenu = false;
}

}  // namespace game
