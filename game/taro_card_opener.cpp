#include "game/taro_card_opener.h"

#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/value_codec.h"
#include "game/feedback.h"

namespace game {

namespace {
// Once the multipliers show, the tapped card stands out and the others step back, so the player
// sees which one was theirs.
const engine::Color kChosenTint{1.0f, 0.88f, 0.51f, 1.0f};
const engine::Vec3 kChosenScale{1.08f, 1.08f, 1.0f};
constexpr float kChosenGrow = 0.2f;
constexpr float kOtherShade = 0.72f;

void MarkRevealed(engine::Transform& card, bool chosen) {
  engine::Image* face = card.GetSceneObject().GetComponent<engine::Image>();
  if (chosen) {
    if (face) face->color = kChosenTint;
    engine::Tweens::Scale(card, kChosenScale, kChosenGrow);
  } else if (face) {
    face->color = engine::Color{face->color.r * kOtherShade, face->color.g * kOtherShade,
                                face->color.b * kOtherShade, face->color.a};
  }
}
}  // namespace

void TaroCardOpener::Describe(engine::ClassBuilder<TaroCardOpener>& c) {
  c.Setting("finalView", &TaroCardOpener::finalView);
  c.Setting("currentView", &TaroCardOpener::currentView);
  c.Method("OpenCard", &TaroCardOpener::OpenCard);
}

void TaroCardOpener::Awake() {
  // The cards wake late: TaroCardActivator shows their set at its first frame, possibly after the
  // icon spawner has subscribed. Dropping only the subscribers that are gone empties the lists of
  // the previous scene's components just as a full reset would, and keeps this scene's.
  MoveGem.DropDeparted();
  CountBonusGems.DropDeparted();
}

void TaroCardOpener::Start() {
  isChoosedCard = false;
  isAllowedToShowAllCards = false;
  engine::SceneObject* label = GetSceneObject().Child(1);
  text = label ? label->GetComponentInChildren<engine::Text>(true) : nullptr;
  if (!text) engine::Log::ErrorF("TaroCardOpener on '{}' has no text label on its child 1", Name());
}

int TaroCardOpener::DrawMultiplier(engine::Random& random) {
  return multipliers[static_cast<size_t>(random.Range(0, static_cast<int>(multipliers.size())))];
}

void TaroCardOpener::OpenCard() {
  if (isChoosedCard) return;
  isChoosedCard = true;
  Feedback::CardFlipped(true);
  StartRoutine(WaitToOpenCard());
}

void TaroCardOpener::Update() {
  if (!isAllowedToShowAllCards || isChosenBonusCard) return;
  isChosenBonusCard = true;
  Feedback::CardFlipped(false);
  Flip(DrawMultiplier(GetEngine().GetRandom()), false);
}

void TaroCardOpener::Flip(int multiplier, bool chosen) {
  engine::Transform& card = GetTransform();
  const engine::Handle<TaroCardOpener> self(this);
  engine::Tweens::Scale(card, engine::Vec3(0, 1, 1), 0.25f).OnComplete([self] {
    if (TaroCardOpener* c = self.Get())
      if (engine::SceneObject* back = c->GetSceneObject().Child(0)) back->SetActive(false);
  });
  engine::Tweens::Scale(card, engine::Vec3(1, 1, 1), 0.25f).SetDelay(0.25f).OnComplete([self, multiplier, chosen] {
    TaroCardOpener* c = self.Get();
    if (!c) return;
    MarkRevealed(c->GetTransform(), chosen);
    engine::Text* label = c->text.Get();
    if (label) {
      engine::Tweens::ShakeScale(label->GetTransform(), 0.5f, 0.5f, 6, 65, true).OnComplete([self, chosen] {
        TaroCardOpener* shaken = self.Get();
        if (!shaken) return;
        shaken->isChosenBonusCard = true;
        if (chosen) isAllowedToShowAllCards = true;
      });
      label->SetText("X" + std::to_string(multiplier));
    } else if (chosen) {
      // Without a label there is no shake to wait for; the other cards still get their turn.
      c->isChosenBonusCard = true;
      isAllowedToShowAllCards = true;
    }
    if (chosen) {
      Feedback::MultiplierRevealed();
      CountBonusGems.Fire(multiplier);
    }
  });
}

engine::Routine TaroCardOpener::WaitToOpenCard() {
  const int m = DrawMultiplier(GetEngine().GetRandom());
  Flip(m, true);
  co_await engine::WaitForSeconds(0.75f);
  for (int i = 0; i < m; ++i) {
    MoveGem.Fire(GetSceneObject());
    co_await engine::WaitForSeconds(0.1f);
  }
  co_await engine::WaitForSeconds(2.25f);
  if (engine::Transform* view = currentView.Get()) view->GetSceneObject().SetActive(false);
  if (engine::Transform* view = finalView.Get()) view->GetSceneObject().SetActive(true);
}

}  // namespace game
