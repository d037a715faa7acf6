#pragma once
// The device the game runs on, behind one interface with three implementations, one folder
// each: the SDL2 window (platform/sdl), the browser page (platform/web) and none
// (platform/none, a build without a window). The build links one; app/ asks it for the
// frontend with MakeFrontend() and drives it the same way on every device.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"

namespace engine {
class Engine;
class IAudioOutput;
}

namespace platform {

struct FrontendOptions {
  std::string title = "Fortune Run";
  int width = 540, height = 960;   // window points; the drawable may have more pixels
  std::filesystem::path fontPath;  // empty: DefaultFontPath(the engine's assets folder)
  bool showOverlay = false;        // the developer overlay from the start
  int maxFrames = 0;               // stop after this many frames (smoke runs); 0: until closed
  // Above 0: every frame advances the game by this much, whatever the real time, so that a
  // recorded session replays headless frame for frame.
  float fixedFrameTime = 0;
  // No drawing: frames run as fast as the device allows (the page's simulation figures).
  bool render = true;
  // Called with every input event the engine is given, and the game time (unscaled) before the
  // frame that will latch it: what a replaying script's clock reads at that point.
  std::function<void(double, const engine::InputEvent&)> onInput;
  // Called before every frame with the game time (unscaled): events to give the game as if the
  // device had sent them (a scripted session), recorded like the device's own.
  std::function<void(double, std::vector<engine::InputEvent>&)> moreInput;
  // Called before every frame, after the device's input: the autopilot queues its own there.
  std::function<void(engine::Engine&)> beforeFrame;
  // Called after every frame has run, before it is drawn.
  std::function<void(engine::Engine&)> afterFrame;
  // Called once when the frame loop has ended (the page's loop ends long after Run returns).
  std::function<void(int status)> finished;
};

// Run's result when no window could be opened at all: the caller plays headless instead.
inline constexpr int kNoWindow = 3;

class Frontend {
 public:
  virtual ~Frontend() = default;
  // Why this device cannot play ("No display available"); empty when it can. Cheap, and opens
  // nothing, so a caller asks before it touches the player's data.
  virtual std::string Unavailable() = 0;
  // Opens the window or the page's canvas for the engine, whose first scene the caller has
  // loaded, and installs the device's services on it (haptics, the browser). False, with the
  // reason, when there is none (no display, a build without a window).
  virtual bool Create(engine::Engine& engine, const FrontendOptions& options, std::string& error) = 0;
  // Runs the frame loop. The window returns when it is closed (0; 1 when the renderer could
  // not start; kNoWindow when the display refused it); the page returns at once with 0 and the
  // browser calls the frames, ending with options.finished.
  virtual int Run() = 0;
  // Stands the game still (no frames, no game time) or lets it go on without a jump in time.
  virtual void Pause(bool paused) = 0;
  // Everything stored goes to the device's storage now (a paused phone app may be killed).
  virtual void Flush() = 0;
  // Ends the frame loop after the frame under way.
  virtual void Quit() = 0;
  // The device's sound output for the game's mixer; none on a device without sound.
  virtual std::shared_ptr<engine::IAudioOutput> MakeAudioOutput() = 0;
  // The player's own data folder on this device; empty when it has none.
  virtual std::filesystem::path PlayerDataDir() = 0;
  // Renders the engine's scene as it stands to a PNG of width x height: 0 when written, 1 with
  // the reason logged (no GL context here, or a build without a renderer).
  virtual int Screenshot(engine::Engine& engine, const std::filesystem::path& out, int width, int height) = 0;
};

// This build's frontend (defined once, by the implementation the build links).
std::unique_ptr<Frontend> MakeFrontend();

}  // namespace platform
