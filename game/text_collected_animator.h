#pragma once
// The HUD banner that shows a gate's phrase: it slides in from the left while it widens, holds,
// and slides out while it narrows.
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

class TextCollectedAnimator final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "TextCollectedAnimator";
  static void Describe(engine::ClassBuilder<TextCollectedAnimator>& c);

  static constexpr float kHiddenX = -1500.0f;

  void Start() override;
  void ShowCurrentText(const std::string& text);

 private:
  engine::Handle<engine::RectTransform> _rectTransform;
  engine::Handle<engine::Text> _textMeshProUgui;
};

}  // namespace game
