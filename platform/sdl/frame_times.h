#pragma once
// The frame-time overlay (F3): this frame's simulation and render times with their medians over
// the last frames, the draw calls and state changes of the last draw, and the heap allocations
// made during the frame. Times are CPU seconds measured around Engine::Frame and around building
// and drawing the frame (up to the driver having finished it).
#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "platform/gl_renderer.h"

namespace platform {

class FrameTimes {
 public:
  static constexpr size_t kWindow = 240;  // frames the medians cover

  bool Visible() const { return _visible; }
  void SetVisible(bool visible) { _visible = visible; }
  // True when the event was F3 (it then still reaches the game).
  bool HandleEvent(const SDL_Event& event);

  void Add(double simulationSeconds, double renderSeconds, const DrawStats& stats, uint64_t allocations);
  size_t Count() const { return _count; }
  double MedianSimulation() const { return Median(_simulation); }
  double MedianRender() const { return Median(_render); }
  std::string Text() const;
  // Adds the overlay's label to this frame's GUI draw list, when shown.
  void Submit(engine::Engine& engine) const;

 private:
  double Median(const std::array<double, kWindow>& values) const;
  bool _visible = false;
  std::array<double, kWindow> _simulation{}, _render{};
  size_t _count = 0, _next = 0;
  double _lastSimulation = 0, _lastRender = 0;
  DrawStats _stats;
  uint64_t _allocations = 0;
};

}  // namespace platform
