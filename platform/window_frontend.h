#pragma once
// The window frontend: a resizable, high-DPI aware SDL2 window in phone portrait with an
// OpenGL 3.3 core context, running the engine loop on real frame times.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace platform {

struct WindowOptions {
  std::string title = "Fortune Run";
  int width = 540, height = 960;  // window points; the drawable may have more pixels
  std::filesystem::path fontPath;  // empty: DefaultFontPath(the engine's assets folder)
  bool showOverlay = false;        // the developer overlay from the start
  int maxFrames = 0;               // stop after this many frames (smoke runs); 0: until closed
  // Above 0: every frame advances the game by this much, whatever the real time, so that a
  // recorded session replays headless frame for frame.
  float fixedFrameTime = 0;
  // Called with every input event the engine is given, and the game time (unscaled) before the
  // frame that will latch it: what a replaying script's clock reads at that point.
  std::function<void(double, const engine::InputEvent&)> onInput;
  // Called before every frame with the game time (unscaled): events to give the game as if the
  // device had sent them (a scripted session), recorded like the device's own.
  std::function<void(double, std::vector<engine::InputEvent>&)> moreInput;
  // Called after every frame has run, before it is drawn.
  std::function<void(engine::Engine&)> afterFrame;
};

// True when a real display can be opened: DISPLAY or WAYLAND_DISPLAY is set and SDL's video
// starts with a driver other than the dummy and offscreen ones.
bool DisplayAvailable();

// Runs the engine, whose first scene the caller has loaded, in a window until it is closed.
// While the app is in the background or the window is minimised, hidden or unfocused the game
// stands still (no frames run) and resumes without a jump in game time. Returns 0 after a
// close, kNoWindow when no window could be opened (the display refused it, even after a few
// tries), 1 when the window opened but the renderer could not start (the reason is logged).
inline constexpr int kNoWindow = 3;  // RunWindow's result when no window could be opened at all
int RunWindow(engine::Engine& engine, const WindowOptions& options = {});

}  // namespace platform
