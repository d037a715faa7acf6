/*
 * Runs two independent tween chains for each phrase, one on the anchored x and one on the scale,
 * where the completion of the way in starts the delayed way out. Start puts the banner in its
 * hidden pose and subscribes ShowCurrentText to the gates' phrase hook. The completions go through
 * handles and do nothing once the target is gone.
 */
#include "game/text_collected_animator.h"

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/tween/tweens.h"
#include "engine/value_codec.h"
#include "game/trigger_gates_handler.h"

namespace game {

namespace {
constexpr float kInDelay = 0.01f;
constexpr float kSlideIn = 0.2f;
constexpr float kWiden = 0.3f;
constexpr float kHold = 1.5f;
constexpr float kSlideOut = 0.35f;
constexpr float kNarrow = 0.5f;
constexpr size_t kPhraseRoom = 64;
}  // namespace

void TextCollectedAnimator::Describe(engine::ClassBuilder<TextCollectedAnimator>& c) {
  c.Method("ShowCurrentText", &TextCollectedAnimator::ShowCurrentText);
}

void TextCollectedAnimator::Start() {
  _textMeshProUgui = GetSceneObject().GetComponentInChildren<engine::Text>(true);
  // Room for a phrase of the usual length, so that showing one reuses it.
  if (engine::Text* label = _textMeshProUgui.Get()) label->text.reserve(kPhraseRoom);
  // Stays empty when the object has a plain transform; the banner then only widens and narrows in
  // place.
  _rectTransform = dynamic_cast<engine::RectTransform*>(&GetTransform());
  if (engine::RectTransform* rect = _rectTransform.Get()) engine::Tweens::AnchorPosX(*rect, kHiddenX, 0.01f);
  GetTransform().SetLocalScale(engine::Vec3(0, 1, 1));
  // Subscribed here and not in Awake, because each gate's Awake resets this list and could drop an
  // earlier subscription.
  TriggerGatesHandler::ShowCollectedText.Add<&TextCollectedAnimator::ShowCurrentText>(*this);
}

// Running animations are left alone when a new phrase comes.
void TextCollectedAnimator::ShowCurrentText(const std::string& text) {
  if (engine::RectTransform* rect = _rectTransform.Get()) {
    engine::Handle<engine::RectTransform> banner(rect);
    engine::Tweens::AnchorPosX(*rect, 0.0f, kSlideIn).SetDelay(kInDelay).OnComplete([banner] {
      if (engine::RectTransform* r = banner.Get()) engine::Tweens::AnchorPosX(*r, kHiddenX, kSlideOut).SetDelay(kHold);
    });
  }
  engine::Handle<engine::Transform> scaled(&GetTransform());
  // The two chains end at different times: the slide is in at 0.21 s and out at 2.06 s, the scale
  // is full at 0.31 s and back to zero width at 2.31 s.
  engine::Tweens::Scale(GetTransform(), engine::Vec3(1), kWiden).SetDelay(kInDelay).OnComplete([scaled] {
    if (engine::Transform* t = scaled.Get()) engine::Tweens::Scale(*t, engine::Vec3(0, 1, 1), kNarrow).SetDelay(kHold);
  });
  if (engine::Text* label = _textMeshProUgui.Get()) label->SetText(text);
}

}  // namespace game
