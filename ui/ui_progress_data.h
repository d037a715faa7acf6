#pragma once
// What the level progress panel shows: whether it is visible, the bar's filled fraction and the
// level numbers at the bar's two ends. A plain record, not a signal.
#include <cstdint>

namespace ui {

struct UiProgressData {
  bool IsActiveView = false;
  float ProgressProc = 0.0f;  // 0 to 1; not clamped by the bar
  int32_t CurrentLevel = 0;
  int32_t NextLevel = 0;
};

}  // namespace ui
