#pragma once
// The developer overlay: frame time, frames per second and the active scene, in the top-left
// corner, drawn through the immediate-mode GUI. F1 or the back-quote key shows and hides it.
#include <SDL2/SDL.h>

#include <string>

#include "engine/engine.h"

namespace platform {

class DevOverlay {
 public:
  bool Visible() const { return _visible; }
  void SetVisible(bool visible) { _visible = visible; }
  // True when the event was the toggle key (it then still reaches the game).
  bool HandleEvent(const SDL_Event& event);
  // Folds one frame's real duration into a smoothed figure, so the text can be read.
  void AddFrame(float seconds);
  float SmoothedFrameSeconds() const { return _smoothed; }
  std::string Text(const std::string& sceneName) const;
  // Adds the overlay's label to this frame's GUI draw list, when the overlay is visible.
  void Submit(engine::Engine& engine) const;

 private:
  bool _visible = false;
  float _smoothed = 0;
};

}  // namespace platform
