/*
 * Keeps a running average of frame time and, while toggled on, labels the frame with it and the
 * scene's name.
 */
#include "platform/sdl/dev_overlay.h"

#include <fmt/format.h>

#include "platform/gui_bridge.h"

namespace platform {

bool DevOverlay::HandleEvent(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
  if (e.key.keysym.sym != SDLK_F1 && e.key.keysym.sym != SDLK_BACKQUOTE) return false;
  _visible = !_visible;
  return true;
}

void DevOverlay::AddFrame(float seconds) {
  // Written as a negated test so that NaN is dropped too; once folded in, it would stay in the
  // average.
  if (!(seconds > 0)) return;
  // The first sample seeds the average: 0.016 s, then 0.026 s, gives 0.017.
  _smoothed = _smoothed <= 0 ? seconds : _smoothed * 0.9f + seconds * 0.1f;
}

std::string DevOverlay::Text(const std::string& sceneName) const {
  const float ms = _smoothed * 1000.0f;
  const float fps = _smoothed > 0 ? 1.0f / _smoothed : 0.0f;
  return fmt::format("{:.1f} ms  {:.0f} fps\nScene: {}", ms, fps, sceneName.empty() ? "(none)" : sceneName);
}

void DevOverlay::Submit(engine::Engine& engine) const {
  if (!_visible) return;
  AddOverlayLabel(engine, Text(engine.HasScene() ? engine.ActiveScene().Name() : ""));
}

}  // namespace platform
