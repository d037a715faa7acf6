#include "game/gem_count_label.h"

#include <charconv>

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/tween/tweens.h"
#include "engine/value_codec.h"
#include "game/trigger_collectable_gems.h"

namespace game {

void GemCountLabel::Describe(engine::ClassBuilder<GemCountLabel>&) {}

void GemCountLabel::Start() {
  _text = GetSceneObject().GetComponentInChildren<engine::Text>(true);
  _restScale = GetTransform().LocalScale();
  Show(TriggerCollectableGems::gemsAmount);
}

void GemCountLabel::Update() {
  const int32_t count = TriggerCollectableGems::gemsAmount;
  if (count == _shown) return;
  Show(count);
  // One pop for the pickups of a frame; a pop under way starts again from where it is.
  engine::Transform& t = GetTransform();
  engine::Tweens::Kill(t);
  const engine::Handle<GemCountLabel> self(this);
  engine::Tweens::Scale(t, _restScale * kPopScale, kPopUp).OnComplete([self] {
    if (GemCountLabel* label = self.Get()) engine::Tweens::Scale(label->GetTransform(), label->_restScale, kPopDown);
  });
}

void GemCountLabel::Show(int32_t count) {
  _shown = count;
  engine::Text* label = _text.Get();
  if (!label) return;
  // Written in place: a pickup allocates nothing.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
  label->text.assign(digits, end);
}

}  // namespace game
