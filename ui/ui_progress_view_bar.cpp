/*
 * Scales a bar by a progress fraction and prints two level numbers. Awake must run before
 * UpdateData, because it measures the full width that the fractions are taken of; until then that
 * width is 0.
 */
#include "ui/ui_progress_view_bar.h"

#include <string>

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/value_codec.h"

namespace ui {

void UiProgressViewBar::Describe(engine::ClassBuilder<UiProgressViewBar>& c) {
  c.Setting("_currentLevelText", &UiProgressViewBar::_currentLevelText);
  c.Setting("_nextLevelText", &UiProgressViewBar::_nextLevelText);
  c.Setting("_bar", &UiProgressViewBar::_bar);
}

void UiProgressViewBar::Awake() {
  if (engine::RectTransform* bar = _bar.Get()) {
    _totalBarLength = bar->GetRect().width;
  } else {
    engine::Log::ErrorF("UiProgressViewBar on '{}' has no _bar", Name());
  }
}

void UiProgressViewBar::UpdateData(UiProgressData data) {
  if (engine::RectTransform* bar = _bar.Get()) {
    // Only the width changes: a 400-wide bar at 0.25 becomes 100 wide, and a fraction above 1
    // makes it longer than laid out.
    bar->SetSizeDelta(engine::Vec2(_totalBarLength * data.ProgressProc, bar->SizeDelta().y));
  }
  if (engine::Text* current = _currentLevelText.Get()) current->SetText(std::to_string(data.CurrentLevel));
  if (engine::Text* next = _nextLevelText.Get()) next->SetText(std::to_string(data.NextLevel));
}

}  // namespace ui
