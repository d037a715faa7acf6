/*
 * Keeps the recent simulation and render times in two ring buffers with one shared write position,
 * and shows the latest values beside their medians. Add records a frame whether or not the overlay
 * is visible, so the medians are already filled when it is switched on.
 */
#include "platform/sdl/frame_times.h"

#include <algorithm>
#include <fmt/format.h>
#include <vector>

#include "engine/gui/gui.h"

namespace platform {

bool FrameTimes::HandleEvent(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN || e.key.repeat || e.key.keysym.sym != SDLK_F3) return false;
  _visible = !_visible;
  return true;
}

void FrameTimes::Add(double simulationSeconds, double renderSeconds, const DrawStats& stats, uint64_t allocations) {
  _lastSimulation = simulationSeconds;
  _lastRender = renderSeconds;
  _simulation[_next] = simulationSeconds;
  _render[_next] = renderSeconds;
  // After slot 239 comes slot 0, overwriting the oldest frame, while the count stays at 240.
  _next = (_next + 1) % kWindow;
  _count = std::min(_count + 1, kWindow);
  _stats = stats;
  _allocations = allocations;
}

double FrameTimes::Median(const std::array<double, kWindow>& values) const {
  if (_count == 0) return 0;
  // Works on a copy because nth_element reorders its input. Until the ring fills, the used slots
  // are the first _count.
  std::vector<double> v(values.begin(), values.begin() + ptrdiff_t(_count));
  std::nth_element(v.begin(), v.begin() + ptrdiff_t(v.size() / 2), v.end());
  // For an even count this is the upper middle value: 1, 2, 3 and 4 ms give 3.
  return v[v.size() / 2];
}

std::string FrameTimes::Text() const {
  return fmt::format(
      "sim {:.2f} ms (median {:.2f})\nrender {:.2f} ms (median {:.2f})\ndraw calls {}  state changes {}\n"
      "instances {}  triangles {}\nallocations this frame {}",
      _lastSimulation * 1e3, MedianSimulation() * 1e3, _lastRender * 1e3, MedianRender() * 1e3, _stats.drawCalls,
      _stats.stateChanges, _stats.instances, _stats.triangles, _allocations);
}

void FrameTimes::Submit(engine::Engine& engine) const {
  if (!_visible) return;
  engine::GuiSystem* gui = engine::GuiSystem::Of(engine);
  if (!gui) return;
  engine::GuiStyle style;
  style.fontSize = 17;
  style.color = {0.7f, 1.0f, 0.75f, 1};
  gui->AddLabel({8, 70, 524, 110}, Text(), style);
}

}  // namespace platform
