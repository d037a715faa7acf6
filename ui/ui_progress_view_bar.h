#pragma once
// The bar of the level progress panel and its two level numbers. The bar is a rectangle whose
// anchors meet (so its size delta is its size) growing from its pivot; its full width is taken
// when it wakes, as laid out in the scene.
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/ui_progress_data.h"

namespace ui {

class UiProgressViewBar final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "UiProgressViewBar";
  static void Describe(engine::ClassBuilder<UiProgressViewBar>& c);

  void Awake() override;

  void UpdateData(UiProgressData data);

  float TotalBarLength() const { return _totalBarLength; }

 private:
  engine::Handle<engine::Text> _currentLevelText;
  engine::Handle<engine::Text> _nextLevelText;
  engine::Handle<engine::RectTransform> _bar;
  float _totalBarLength = 0.0f;
};

}  // namespace ui
