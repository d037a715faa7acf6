#include "platform/window_frontend.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <epoxy/gl.h>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "platform/alloc_count.h"
#include "platform/dev_overlay.h"
#include "platform/frame_times.h"
#include "platform/draw_list.h"
#include "platform/gl_renderer.h"
#include "platform/glyph_atlas.h"
#include "platform/pause_tracker.h"
#include "platform/paused_cover.h"
#include "platform/sdl_input.h"
#include "platform/sdl_video.h"

namespace platform {

static bool RealVideoDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

namespace {
// The display driver the last check found ("x11", "wayland"), so that opening the window asks
// for that one and never slides silently onto SDL's offscreen fallback.
std::string g_displayDriver;
// The check's connection to the display, kept until the window has opened. An X server resets
// itself when its last client leaves and refuses connections while it does; a check that
// connected and left made the window's own connection, a moment later, fail now and then.
bool g_holdingVideo = false;

void ReleaseHeldVideo() {
  if (!g_holdingVideo) return;
  g_holdingVideo = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
}  // namespace

bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wayland || !*wayland)) return false;
  // The X server may still be starting (or a previous one on the same display going away):
  // a refused connection is tried again for a moment before it counts as no display.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (attempt > 0) SDL_Delay(100 * Uint32(attempt));
    if (g_holdingVideo) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) continue;
    if (RealVideoDriver()) {
      g_displayDriver = SDL_GetCurrentVideoDriver();
      g_holdingVideo = true;
      static const bool releasedAtExit = std::atexit(ReleaseHeldVideo) == 0;
      (void)releasedAtExit;
      return true;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  return false;
}

namespace {

struct Clock {
  Uint64 frequency = SDL_GetPerformanceFrequency();
  double Now() const { return double(SDL_GetPerformanceCounter()) / double(frequency); }
};

void ApplySwapInterval(int targetFrameRate, int& applied) {
  if (applied == targetFrameRate) return;
  applied = targetFrameRate;
  // Adaptive vsync first (it tears rather than stalls on a late frame), then plain vsync.
  if (UseVsync(targetFrameRate)) {
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
}

}  // namespace

int RunWindow(engine::Engine& engine, const WindowOptions& options) {
  GlWindow window;
  std::string error;
  // SDL falls back to an offscreen driver when the display refuses a connection; a window
  // nobody sees would run until killed. So the driver the display check found is asked for by
  // name, and a refusal (a display server that is busy starting or stopping) is tried again.
  bool opened = false;
  for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
    if (attempt > 0) {
      engine::Log::InfoF("The display refused the window ({}); trying again", error);
      window.Close();
      error.clear();
      SDL_Delay(100 * Uint32(attempt));
    }
    if (!g_displayDriver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, g_displayDriver.c_str());
    opened = window.Open(options.title, options.width, options.height,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI, error) &&
             RealVideoDriver();
    if (!opened && error.empty()) error = "no display (set DISPLAY or WAYLAND_DISPLAY)";
  }
  if (!g_displayDriver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
  ReleaseHeldVideo();  // the window holds its own connection now
  if (!opened) {
    engine::Log::ErrorF("Cannot open the game window: {}", error);
    return kNoWindow;
  }
  GlRenderer renderer;
  const auto font = options.fontPath.empty() ? DefaultFontPath(engine.GetConfig().assetsDir) : options.fontPath;
  if (!renderer.Init(font, error)) {
    engine::Log::ErrorF("Cannot start the renderer: {}", error);
    return 1;
  }

  SurfaceSize surface;
  SDL_GetWindowSize(window.Window(), &surface.windowWidth, &surface.windowHeight);
  window.DrawableSize(surface.pixelWidth, surface.pixelHeight);
  SdlInputTranslator input(surface);
  engine.GetInput().SetScreenSize(surface.pixelWidth, surface.pixelHeight);

  PauseTracker pause;
  DevOverlay overlay;
  overlay.SetVisible(options.showOverlay);
  FrameTimes times;
  FrameDrawList list;  // kept from frame to frame, so that its storage is reused
  Clock clock;
  int swapInterval = -2;  // none applied yet
  double last = clock.Now();
  int frames = 0;
  bool running = true;
  engine::Log::InfoF("Window open: {}x{} points, {}x{} pixels", surface.windowWidth, surface.windowHeight,
                     surface.pixelWidth, surface.pixelHeight);

  std::vector<engine::InputEvent> scripted;
  auto give = [&](engine::InputEvent event) {
    if (options.onInput) options.onInput(engine.GetTime().unscaledTime, event);
    engine.GetInput().Queue(std::move(event));
  };
  // The drawable's size is the game's first input, so a replay starts with the same screen.
  give({engine::InputEvent::Kind::Resize, engine::Vec2(surface.pixelWidth, surface.pixelHeight), 0, {}});

  // While paused no frames run; the frame it stopped on is drawn again, dimmed and marked, when
  // the pause begins and whenever the window is uncovered or resized.
  bool drawPaused = false;
  auto drawPausedFrame = [&] {
    const SurfaceSize& s = input.Surface();
    BuildDrawList(engine, renderer.Atlas(), s.pixelWidth, s.pixelHeight, list);
    AddPausedCover(list, renderer.Atlas());
    renderer.Draw(list);
    SDL_GL_SwapWindow(window.Window());
  };

  while (running) {
    const double frameStart = clock.Now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = false;
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) running = false;
      overlay.HandleEvent(e);
      times.HandleEvent(e);
      const bool pauseChanged = pause.Observe(e);
      // Nothing sounds while the game stands still; the sound device goes with it.
      if (pauseChanged) engine.GetDevices().audio->SetSuspended(pause.Paused());
      if (pauseChanged && pause.Paused()) {
        for (auto& release : input.ReleaseAll()) give(std::move(release));
        // A paused phone app may be killed without another word: what is stored goes to disk now.
        engine.GetPrefs().FlushNow();
        engine::Log::Flush();
        drawPaused = true;
      }
      if (e.type == SDL_WINDOWEVENT &&
          (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
        drawPaused = true;
      if (auto event = input.Translate(e)) {
        if (event->kind == engine::InputEvent::Kind::Resize) {
          // The event is in points; the drawable knows the exact pixels.
          SurfaceSize s = input.Surface();
          window.DrawableSize(s.pixelWidth, s.pixelHeight);
          input.SetSurface(s);
          event->position = engine::Vec2(s.pixelWidth, s.pixelHeight);
        }
        give(std::move(*event));
      }
    }
    if (!running) break;
    if (pause.Paused()) {
      if (drawPaused) drawPausedFrame();
      drawPaused = false;
      // Stand still: no frames, no game time; the time away is not counted on resume.
      SDL_WaitEventTimeout(nullptr, 100);
      last = clock.Now();
      continue;
    }

    if (options.moreInput) {
      scripted.clear();
      options.moreInput(engine.GetTime().unscaledTime, scripted);
      for (auto& event : scripted) give(std::move(event));
    }
    const double now = clock.Now();
    const auto delta = float(now - last);
    last = now;
    const uint64_t allocationsBefore = AllocationCount();
    engine.Frame(options.fixedFrameTime > 0 ? options.fixedFrameTime : frames == 0 ? 1.0f / 60.0f : delta);
    const double simulated = clock.Now();
    if (options.afterFrame) options.afterFrame(engine);
    overlay.AddFrame(delta);
    overlay.Submit(engine);
    times.Submit(engine);

    const SurfaceSize& s = input.Surface();
    BuildDrawList(engine, renderer.Atlas(), s.pixelWidth, s.pixelHeight, list);
    renderer.Draw(list);
    // Up to the driver having drawn it: with a software renderer that is most of the cost.
    glFinish();
    const double drawn = clock.Now();
    times.Add(simulated - now, drawn - simulated, renderer.LastStats(), AllocationCount() - allocationsBefore);
    ApplySwapInterval(engine.GetTime().targetFrameRate, swapInterval);
    SDL_GL_SwapWindow(window.Window());

    const double wait = FrameWaitSeconds(engine.GetTime().targetFrameRate, clock.Now() - frameStart);
    if (wait > 0) SDL_Delay(Uint32(wait * 1000.0));
    if (options.maxFrames > 0 && ++frames >= options.maxFrames) break;
    if (options.maxFrames <= 0) ++frames;
  }
  if (times.Count() > 0)
    engine::Log::InfoF("Window closed after {} frames; median of the last {}: simulation {:.2f} ms, render {:.2f} ms",
                       frames, times.Count(), times.MedianSimulation() * 1e3, times.MedianRender() * 1e3);
  else
    engine::Log::Info("Window closed");
  engine.GetPrefs().FlushNow();
  engine::Log::Flush();
  return 0;
}

}  // namespace platform
