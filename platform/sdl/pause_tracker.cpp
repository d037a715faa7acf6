/*
 * Folds SDL's app and window events into separate pause reasons, and works out the wait that holds
 * a frame rate.
 */
#include "platform/sdl/pause_tracker.h"

namespace platform {

bool PauseTracker::Observe(const SDL_Event& e) {
  const bool before = Paused();
  switch (e.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: _background = true; break;
    case SDL_APP_DIDENTERFOREGROUND: _background = false; break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED: _minimised = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: _minimised = false; break;
        case SDL_WINDOWEVENT_HIDDEN: _hidden = true; break;
        case SDL_WINDOWEVENT_SHOWN: _hidden = false; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: _unfocused = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: _unfocused = false; break;
        default: break;
      }
      break;
    default: break;
  }
  // Compares the combined state, so losing focus while already minimised returns false.
  return before != Paused();
}

double FrameWaitSeconds(int targetFrameRate, double secondsSinceFrameStart) {
  if (targetFrameRate <= 0) return 0;
  // At 60 frames a second with 10 ms used, about 6.7 ms are left; a frame that overran gives 0.
  const double left = 1.0 / targetFrameRate - secondsSinceFrameStart;
  return left > 0 ? left : 0;
}

}  // namespace platform
