#pragma once
// The window frontend: a resizable, high-DPI aware SDL2 window with an OpenGL 3.3 core
// context, the game in the portrait frame inside it (letterboxed at any window shape), running
// the engine loop on real frame times.
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "platform/frontend.h"

namespace platform {

using WindowOptions = FrontendOptions;

// True when a real display can be opened: DISPLAY or WAYLAND_DISPLAY is set and SDL's video
// starts with a driver other than the dummy and offscreen ones.
bool DisplayAvailable();

// Runs the engine, whose first scene the caller has loaded, in a window until it is closed.
// While the app is in the background or the window is minimised, hidden or unfocused the game
// stands still (no frames run) and resumes without a jump in game time. Returns 0 after a
// close, kNoWindow when no window could be opened (the display refused it, even after a few
// tries), 1 when the window opened but the renderer could not start (the reason is logged).
int RunWindow(engine::Engine& engine, const WindowOptions& options = {});

}  // namespace platform
