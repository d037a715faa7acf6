#include "platform/sdl/window_frontend.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "platform/alloc_count.h"
#include "platform/draw_list.h"
#include "platform/gl_api.h"
#include "platform/gl_renderer.h"
#include "platform/glyph_atlas.h"
#include "platform/letterbox.h"
#include "platform/openal_output.h"
#include "platform/paused_cover.h"
#include "platform/sdl/dev_overlay.h"
#include "platform/sdl/frame_times.h"
#include "platform/sdl/pause_tracker.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_devices.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_video.h"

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

// SDL falls back to an offscreen driver when the display refuses a connection; a window
// nobody sees would run until killed. So the driver the display check found is asked for by
// name, and a refusal (a display server that is busy starting or stopping) is tried again.
bool OpenWindow(GlWindow& window, const FrontendOptions& options, std::string& error) {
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
  return opened;
}

// The window's frame loop and what it keeps from frame to frame.
class SdlFrontend final : public Frontend {
 public:
  std::string Unavailable() override { return DisplayAvailable() ? "" : "No display available"; }
  bool Create(engine::Engine& engine, const FrontendOptions& options, std::string& error) override {
    if (!DisplayAvailable()) {
      error = "no display available";
      return false;
    }
    _engine = &engine;
    _options = options;
    InstallPlatformDevices(engine);
    return true;
  }
  int Run() override;
  void Pause(bool paused) override;
  void Flush() override {
    _engine->Prefs().FlushNow();
    engine::Log::Flush();
  }
  void Quit() override { _running = false; }
  std::shared_ptr<engine::IAudioOutput> MakeAudioOutput() override { return std::make_shared<OpenAlOutput>(); }
  std::filesystem::path PlayerDataDir() override { return platform::PlayerDataDir(); }
  int Screenshot(engine::Engine& engine, const std::filesystem::path& out, int width, int height) override {
    return RenderScreenshot(engine, {out, width, height, {}});
  }

 private:
  bool Start();
  void Give(engine::InputEvent event);
  void FitFrame();
  void PollEvents();
  void RunFrame();
  void DrawFrame(double simulated, double started, uint64_t allocationsBefore);
  void DrawPausedFrame();
  void Finish();

  engine::Engine* _engine = nullptr;
  FrontendOptions _options;
  GlWindow _window;
  GlRenderer _renderer;
  SdlInputTranslator _input;
  FrameRect _frame;  // the game's portrait frame in the drawable
  PauseTracker _pause;
  bool _paused = false;  // asked for by Pause(), apart from what the window says
  // While paused no frames run; the frame it stopped on is drawn again, dimmed and marked, when
  // the pause begins and whenever the window is uncovered or resized.
  bool _drawPaused = false;
  DevOverlay _overlay;
  FrameTimes _times;
  FrameDrawList _list;  // kept from frame to frame, so that its storage is reused
  Clock _clock;
  int _swapInterval = -2;  // none applied yet
  double _last = 0;
  int _frames = 0;
  bool _running = true;
  std::vector<engine::InputEvent> _scripted;
};

void SdlFrontend::Give(engine::InputEvent event) {
  // Positions are the frame's, whose bottom-left corner is the game's origin.
  using Kind = engine::InputEvent::Kind;
  if (event.kind == Kind::PointerMove || event.kind == Kind::ButtonDown || event.kind == Kind::ButtonUp)
    event.position -= engine::Vec2(_frame.x, _frame.y);
  if (_options.onInput) _options.onInput(_engine->GetTime().unscaledTime, event);
  _engine->GetInput().Queue(std::move(event));
}

// The portrait frame for the drawable as it is now; the game's screen is the frame's size.
void SdlFrontend::FitFrame() {
  SurfaceSize s = _input.Surface();
  _window.DrawableSize(s.pixelWidth, s.pixelHeight);
  _input.SetSurface(s);
  _frame = Letterbox(s.pixelWidth, s.pixelHeight);
}

bool SdlFrontend::Start() {
  std::string error;
  if (!OpenWindow(_window, _options, error)) {
    engine::Log::ErrorF("Cannot open the game window: {}", error);
    return false;
  }
  SurfaceSize surface;
  SDL_GetWindowSize(_window.Window(), &surface.windowWidth, &surface.windowHeight);
  _input.SetSurface(surface);
  FitFrame();
  _engine->GetInput().SetScreenSize(_frame.width, _frame.height);
  _overlay.SetVisible(_options.showOverlay);
  _last = _clock.Now();
  engine::Log::InfoF("Window open: {}x{} points, {}x{} pixels", surface.windowWidth, surface.windowHeight,
                     _input.Surface().pixelWidth, _input.Surface().pixelHeight);
  // The frame's size is the game's first input, so a replay starts with the same screen.
  Give({engine::InputEvent::Kind::Resize, engine::Vec2(_frame.width, _frame.height), 0, {}});
  return true;
}

void SdlFrontend::Pause(bool paused) {
  if (paused == _paused) return;
  _paused = paused;
  _engine->GetDevices().audio->SetSuspended(_paused || _pause.Paused());
  if (paused) {
    for (auto& release : _input.ReleaseAll()) Give(std::move(release));
    Flush();  // a paused phone app may be killed without another word
    _drawPaused = true;
  }
  _last = _clock.Now();
}

void SdlFrontend::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) _running = false;
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) _running = false;
    _overlay.HandleEvent(e);
    _times.HandleEvent(e);
    const bool pauseChanged = _pause.Observe(e);
    // Nothing sounds while the game stands still; the sound device goes with it.
    if (pauseChanged) _engine->GetDevices().audio->SetSuspended(_pause.Paused() || _paused);
    if (pauseChanged && _pause.Paused()) {
      for (auto& release : _input.ReleaseAll()) Give(std::move(release));
      Flush();
      _drawPaused = true;
    }
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
      _drawPaused = true;
    if (auto event = _input.Translate(e)) {
      if (event->kind == engine::InputEvent::Kind::Resize) {
        // The event is in points; the drawable knows the exact pixels, and the game the frame.
        FitFrame();
        event->position = engine::Vec2(_frame.width, _frame.height);
      }
      Give(std::move(*event));
    }
  }
}

void SdlFrontend::RunFrame() {
  const double frameStart = _clock.Now();
  if (_options.moreInput) {
    _scripted.clear();
    _options.moreInput(_engine->GetTime().unscaledTime, _scripted);
    for (auto& event : _scripted) Give(std::move(event));
  }
  if (_options.beforeFrame) _options.beforeFrame(*_engine);
  const double now = _clock.Now();
  const auto delta = float(now - _last);
  _last = now;
  const uint64_t allocationsBefore = AllocationCount();
  _engine->Frame(_options.fixedFrameTime > 0 ? _options.fixedFrameTime : _frames == 0 ? 1.0f / 60.0f : delta);
  const double simulated = _clock.Now();
  if (_options.afterFrame) _options.afterFrame(*_engine);
  _overlay.AddFrame(delta);
  _overlay.Submit(*_engine);
  _times.Submit(*_engine);
  DrawFrame(simulated, now, allocationsBefore);
  const double wait = FrameWaitSeconds(_engine->GetTime().targetFrameRate, _clock.Now() - frameStart);
  if (wait > 0) SDL_Delay(Uint32(wait * 1000.0));
  ++_frames;
}

void SdlFrontend::DrawFrame(double simulated, double started, uint64_t allocationsBefore) {
  // The bars around the frame, then the game inside it.
  const SurfaceSize& s = _input.Surface();
  glViewport(0, 0, s.pixelWidth, s.pixelHeight);
  glClearColor(0.063f, 0.075f, 0.11f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  BuildDrawList(*_engine, _renderer.Atlas(), _frame.width, _frame.height, _list);
  _renderer.Draw(_list, _frame.x, _frame.y);
  // Up to the driver having drawn it: with a software renderer that is most of the cost.
  glFinish();
  const double drawn = _clock.Now();
  _times.Add(simulated - started, drawn - simulated, _renderer.LastStats(), AllocationCount() - allocationsBefore);
  ApplySwapInterval(_engine->GetTime().targetFrameRate, _swapInterval);
  SDL_GL_SwapWindow(_window.Window());
}

void SdlFrontend::DrawPausedFrame() {
  const SurfaceSize& s = _input.Surface();
  glViewport(0, 0, s.pixelWidth, s.pixelHeight);
  glClearColor(0.063f, 0.075f, 0.11f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  BuildDrawList(*_engine, _renderer.Atlas(), _frame.width, _frame.height, _list);
  AddPausedCover(_list, _renderer.Atlas());
  _renderer.Draw(_list, _frame.x, _frame.y);
  SDL_GL_SwapWindow(_window.Window());
}

void SdlFrontend::Finish() {
  if (_times.Count() > 0)
    engine::Log::InfoF("Window closed after {} frames; median of the last {}: simulation {:.2f} ms, render {:.2f} ms",
                       _frames, _times.Count(), _times.MedianSimulation() * 1e3, _times.MedianRender() * 1e3);
  else
    engine::Log::Info("Window closed");
  Flush();
}

int SdlFrontend::Run() {
  if (!Start()) return kNoWindow;
  std::string error;
  const auto font = _options.fontPath.empty() ? DefaultFontPath(_engine->Config().assetsDir) : _options.fontPath;
  if (!_renderer.Init(font, error)) {
    engine::Log::ErrorF("Cannot start the renderer: {}", error);
    return 1;
  }
  while (_running) {
    PollEvents();
    if (!_running) break;
    if (_pause.Paused() || _paused) {
      if (_drawPaused) DrawPausedFrame();
      _drawPaused = false;
      // Stand still: no frames, no game time; the time away is not counted on resume.
      SDL_WaitEventTimeout(nullptr, 100);
      _last = _clock.Now();
      continue;
    }
    RunFrame();
    if (_options.maxFrames > 0 && _frames >= _options.maxFrames) break;
  }
  Finish();
  if (_options.finished) _options.finished(0);
  return 0;
}

}  // namespace

int RunWindow(engine::Engine& engine, const WindowOptions& options) {
  SdlFrontend frontend;
  std::string error;
  if (!frontend.Create(engine, options, error)) {
    engine::Log::ErrorF("Cannot open the game window: {}", error);
    return kNoWindow;
  }
  return frontend.Run();
}

std::unique_ptr<Frontend> MakeFrontend() { return std::make_unique<SdlFrontend>(); }

}  // namespace platform
