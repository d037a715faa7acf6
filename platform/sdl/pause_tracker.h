#pragma once
// Whether the game should stand still: while the app is in the background, or its window is
// minimised, hidden or without focus. Each reason is kept apart, so that regaining focus does
// not resume a window that is still minimised.
#include <SDL2/SDL.h>

namespace platform {

class PauseTracker {
 public:
  // Returns true when the event changed whether the game is paused.
  bool Observe(const SDL_Event& event);
  bool Paused() const { return _background || _minimised || _hidden || _unfocused; }

 private:
  bool _background = false, _minimised = false, _hidden = false, _unfocused = false;
};

// Seconds still to wait before the next frame may begin when the game asks for a target frame
// rate (0 when it asks for none: vsync paces the frames then).
double FrameWaitSeconds(int targetFrameRate, double secondsSinceFrameStart);
// Vsync paces the frames unless the game asked for a frame rate of its own.
inline bool UseVsync(int targetFrameRate) { return targetFrameRate <= 0; }

}  // namespace platform
