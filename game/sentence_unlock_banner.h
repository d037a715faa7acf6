#pragma once
// When a full bar unlocks a sentence of the fortune, this banner shows the new sentence for a
// moment, in the style of the gate phrase banner (sliding in from the right while it widens).
// It watches the fortune's unlocked count, as the screens watch the game state.
#include <cstdint>
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

class FortuneManager;

class SentenceUnlockBanner final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "SentenceUnlockBanner";
  static void Describe(engine::ClassBuilder<SentenceUnlockBanner>& c);

  static constexpr float kHiddenX = 1500.0f;
  static constexpr float kSlideIn = 0.25f;
  static constexpr float kWiden = 0.3f;
  static constexpr float kHold = 2.2f;
  static constexpr float kSlideOut = 0.35f;
  static constexpr float kNarrow = 0.5f;

  void Start() override;
  void Update() override;

  // Shows sentence `index` (0-based) of the drawn fortune; nothing when it has none such.
  void ShowSentence(int32_t index);

 private:
  engine::Handle<engine::Text> _sentence;  // set in the scene: the label for the sentence
  engine::Handle<FortuneManager> _fortuneManager;
  engine::Handle<engine::RectTransform> _rect;
  int32_t _seen = 0;  // the unlocked count last seen
};

}  // namespace game
