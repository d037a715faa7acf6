/*
 * Smooths the unscaled frame time in Update and draws it in OnGUI, with Text turning the seconds
 * into milliseconds and a frame rate.
 */
#include "utils/fps_display.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/gui/gui.h"
#include "utils/decimal_number.h"

namespace utils {

// Each call closes a tenth of the gap: from 0 with steady 0.02 s frames it gives 0.002, then
// 0.0038.
void FPSDisplay::Update() { deltaTime += (GetEngine().GetTime().unscaledDeltaTime - deltaTime) * 0.1f; }

std::string FPSDisplay::Text(float smoothedDeltaTime) {
  // Float arithmetic, then each number at 7 significant digits rounded halves away from zero,
  // as number patterns treat floats: 0.00825 s reads 8.3 ms, not the binary 8.2499...
  const float ms = smoothedDeltaTime * 1000.0f;
  const float fps = 1.0f / smoothedDeltaTime;
  // FromFloat takes finite values only, and a frame time of 0, as before the first Update, makes
  // fps infinite.
  if (!std::isfinite(ms) || !std::isfinite(fps)) return fmt::format("{:.1f} ms ({:.0f} fps)", ms, fps);
  const DecimalNumber msDecimal = DecimalNumber::FromFloat(ms);
  const DecimalNumber fpsDecimal = DecimalNumber::FromFloat(fps);
  // 8.25 ms becomes 83 tenths, printed as 8 and 3.
  const uint64_t tenths = msDecimal.RoundScaled(1);
  const uint64_t frames = fpsDecimal.RoundScaled(0);
  // A negative value that rounds to zero loses its sign.
  const char* msSign = msDecimal.negative && tenths != 0 ? "-" : "";
  const char* fpsSign = fpsDecimal.negative && frames != 0 ? "-" : "";
  return fmt::format("{}{}.{} ms ({}{} fps)", msSign, tenths / 10, tenths % 10, fpsSign, frames);
}

void FPSDisplay::OnGUI() {
  const engine::Input& input = GetEngine().GetInput();
  const int w = input.ScreenWidth();
  const int h = input.ScreenHeight();
  // Integer division: a height of 1080 gives 21.
  const int size = h * 2 / 100;
  engine::GuiStyle style;
  style.alignment = engine::TextAnchor::UpperLeft;
  style.fontSize = size;
  style.color = engine::Color{0.0f, 0.0f, 0.5f, 1.0f};
  engine::Gui::Label(engine::Rect{0, 0, static_cast<float>(w), static_cast<float>(size)}, Text(deltaTime), style);
}

}  // namespace utils
