#include "platform/window_frontend.h"

#include <cstdlib>
#include <cstring>

#include "engine/log.h"
#include "engine/prefs.h"
#include "platform/dev_overlay.h"
#include "platform/draw_list.h"
#include "platform/gl_renderer.h"
#include "platform/glyph_atlas.h"
#include "platform/pause_tracker.h"
#include "platform/sdl_input.h"
#include "platform/sdl_video.h"

namespace platform {

static bool RealVideoDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wayland || !*wayland)) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const bool real = RealVideoDriver();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return real;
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
  if (!window.Open(options.title, options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI,
                   error)) {
    engine::Log::ErrorF("Cannot open the game window: {}", error);
    return 1;
  }
  // SDL falls back to an offscreen driver without a display; a window nobody sees would run
  // until killed.
  if (!RealVideoDriver()) {
    engine::Log::Error("Cannot open the game window: no display (set DISPLAY or WAYLAND_DISPLAY)");
    return 1;
  }
  GlRenderer renderer;
  const auto font = options.fontPath.empty() ? DefaultFontPath(engine.Config().assetsDir) : options.fontPath;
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
  Clock clock;
  int swapInterval = -2;  // none applied yet
  double last = clock.Now();
  int frames = 0;
  bool running = true;
  engine::Log::InfoF("Window open: {}x{} points, {}x{} pixels", surface.windowWidth, surface.windowHeight,
                     surface.pixelWidth, surface.pixelHeight);

  while (running) {
    const double frameStart = clock.Now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = false;
      overlay.HandleEvent(e);
      if (pause.Observe(e) && pause.Paused()) {
        for (auto& release : input.ReleaseAll()) engine.GetInput().Queue(std::move(release));
        // A paused phone app may be killed without another word: what is stored goes to disk now.
        engine.Prefs().FlushNow();
        engine::Log::Flush();
      }
      if (auto event = input.Translate(e)) {
        if (event->kind == engine::InputEvent::Kind::Resize) {
          // The event is in points; the drawable knows the exact pixels.
          SurfaceSize s = input.Surface();
          window.DrawableSize(s.pixelWidth, s.pixelHeight);
          input.SetSurface(s);
          event->position = engine::Vec2(s.pixelWidth, s.pixelHeight);
        }
        engine.GetInput().Queue(std::move(*event));
      }
    }
    if (!running) break;
    if (pause.Paused()) {
      // Stand still: no frames, no game time; the time away is not counted on resume.
      SDL_WaitEventTimeout(nullptr, 100);
      last = clock.Now();
      continue;
    }

    const double now = clock.Now();
    const auto delta = float(now - last);
    last = now;
    engine.Frame(frames == 0 ? 1.0f / 60.0f : delta);
    overlay.AddFrame(delta);
    overlay.Submit(engine);

    const SurfaceSize& s = input.Surface();
    const FrameDrawList list = BuildDrawList(engine, renderer.Atlas(), s.pixelWidth, s.pixelHeight);
    renderer.Draw(list);
    ApplySwapInterval(engine.GetTime().targetFrameRate, swapInterval);
    SDL_GL_SwapWindow(window.Window());

    const double wait = FrameWaitSeconds(engine.GetTime().targetFrameRate, clock.Now() - frameStart);
    if (wait > 0) SDL_Delay(Uint32(wait * 1000.0));
    if (options.maxFrames > 0 && ++frames >= options.maxFrames) break;
    if (options.maxFrames <= 0) ++frames;
  }
  engine::Log::Info("Window closed");
  engine.Prefs().FlushNow();
  engine::Log::Flush();
  return 0;
}

}  // namespace platform
