/*
 * Polls the fortune's unlocked count each frame and, when it rises, copies the newest sentence's
 * text into a label and plays the banner's tweens. Start must come first: it finds the
 * FortuneManager and the rectangle, and records the count from which changes are measured.
 */
#include "game/sentence_unlock_banner.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/tween/tweens.h"
#include "engine/value_codec.h"
#include "game/fortune_manager.h"

namespace game {

void SentenceUnlockBanner::Describe(engine::ClassBuilder<SentenceUnlockBanner>& c) {
  c.Setting("_sentence", &SentenceUnlockBanner::_sentence);
  c.Method("ShowSentence", &SentenceUnlockBanner::ShowSentence);
}

void SentenceUnlockBanner::Start() {
  _fortuneManager = GetSceneObject().GetComponentInParent<FortuneManager>(true);
  _rect = dynamic_cast<engine::RectTransform*>(&GetTransform());
  // Starting from the present count keeps sentences unlocked earlier from being announced again.
  if (const FortuneManager* fortune = _fortuneManager.Get()) _seen = fortune->NumberOfUnLockedSentence();
  else engine::Log::ErrorF("SentenceUnlockBanner on '{}' has no FortuneManager above it", Name());
  if (engine::RectTransform* rect = _rect.Get()) rect->SetAnchoredPosition({kHiddenX, rect->AnchoredPosition().y});
  GetTransform().SetLocalScale(engine::Vec3(0, 1, 1));
}

void SentenceUnlockBanner::Update() {
  const FortuneManager* fortune = _fortuneManager.Get();
  if (!fortune) return;
  const int32_t count = fortune->NumberOfUnLockedSentence();
  if (count == _seen) return;
  // A count that went down is a fortune started over: nothing new to show.
  if (count > _seen) ShowSentence(count - 1);
  // Stored after any change, up or down. A jump from 2 to 4 within one frame shows only index 3,
  // the newest.
  _seen = count;
}

void SentenceUnlockBanner::ShowSentence(int32_t index) {
  const FortuneManager* fortune = _fortuneManager.Get();
  const engine::Transform* chosen = fortune ? fortune->ChosenFortuneTransform() : nullptr;
  // A count past the fortune's end (a second full bar on its last sentence) shows the last one.
  const int32_t sentences = chosen ? static_cast<int32_t>(chosen->ChildCount()) : 0;
  if (sentences == 0 || index < 0) return;
  // With 5 sentences, a count of 6 asks for index 5 and gets 4.
  if (index >= sentences) index = sentences - 1;
  const engine::SceneObject* sentence = chosen->GetSceneObject().Child(static_cast<size_t>(index));
  const engine::Text* source = sentence ? sentence->GetComponent<engine::Text>() : nullptr;
  engine::Text* label = _sentence.Get();
  if (!source || !label) return;
  label->SetText(source->text);
  engine::Handle<engine::RectTransform> banner(_rect.Get());
  if (engine::RectTransform* rect = _rect.Get()) {
    // Drops the tweens of an earlier showing, whose delayed slide out would otherwise take the new
    // sentence away too soon.
    engine::Tweens::Kill(*rect);
    // Position and width run side by side: the slide out starts at 0.25 + 2.2 = 2.45 s and ends at
    // 2.8 s, the narrowing runs from 2.5 s to 3.0 s.
    engine::Tweens::AnchorPosX(*rect, 0.0f, kSlideIn).OnComplete([banner] {
      if (engine::RectTransform* r = banner.Get()) engine::Tweens::AnchorPosX(*r, kHiddenX, kSlideOut).SetDelay(kHold);
    });
    engine::Tweens::Scale(*rect, engine::Vec3(1), kWiden).OnComplete([banner] {
      if (engine::RectTransform* r = banner.Get()) engine::Tweens::Scale(*r, engine::Vec3(0, 1, 1), kNarrow).SetDelay(kHold);
    });
  }
}

}  // namespace game
