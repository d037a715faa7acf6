// The browser page's frontend: a WebGL2 canvas sized to the page in the portrait frame, the
// frame as the main-loop callback on the browser's animation frame, touch, mouse and keyboard
// through html5.h, pause while the page is hidden, and the data folder (IDBFS, mounted and
// loaded by platform/web/page.js before main) synced to the browser's storage after every
// write batch and when the page is hidden.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <memory>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/file_system.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/thread_pool.h"
#include "platform/draw_list.h"
#include "platform/frontend.h"
#include "platform/gl_api.h"
#include "platform/gl_renderer.h"
#include "platform/glyph_atlas.h"
#include "platform/letterbox.h"
#include "platform/openal_output.h"
#include "platform/web/web_input.h"

// The page's side (platform/web/page.js): storage sync, vibration, the loading screen.
EM_JS(void, fr_page_sync, (), { if (Module.frSync) Module.frSync(); });
EM_JS(void, fr_page_vibrate, (int ms), { if (navigator.vibrate) navigator.vibrate(ms); });
EM_JS(void, fr_page_first_frame, (), { if (Module.frFirstFrame) Module.frFirstFrame(); });
EM_JS(void, fr_page_open, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener'); });

namespace platform {
namespace {

constexpr const char* kCanvas = "#canvas";

// A short pulse through the Vibration API (phones; desktop browsers have none and ignore it).
class WebHaptics final : public engine::IHaptics {
 public:
  void LightImpact() override { fr_page_vibrate(20); }
};

// Web addresses open in a new tab, never in the game's own.
class WebBrowser final : public engine::IBrowser {
 public:
  bool OpenUrl(const std::string& url) override {
    if (!engine::IsWebAddress(url)) {
      engine::Log::WarningF("Not opened (not an http or https address): {}", url);
      return false;
    }
    fr_page_open(url.c_str());
    return true;
  }
};

class WebFrontend final : public Frontend {
 public:
  std::string Unavailable() override { return {}; }
  bool Create(engine::Engine& engine, const FrontendOptions& options, std::string& error) override;
  int Run() override;
  void Pause(bool paused) override;
  void Flush() override;
  void Quit() override { _quit = true; }
  std::shared_ptr<engine::IAudioOutput> MakeAudioOutput() override { return std::make_shared<OpenAlOutput>(); }
  std::filesystem::path PlayerDataDir() override { return "/data"; }
  int Screenshot(engine::Engine&, const std::filesystem::path&, int, int) override {
    engine::Log::Error("Screenshot: the page takes its pictures through the browser");
    return 1;
  }

 private:
  void Give(engine::InputEvent event);
  void FitCanvas();
  void Frame();
  void Draw();
  void InstallCallbacks();
  static void FrameCallback(void* self) { static_cast<WebFrontend*>(self)->Frame(); }

  engine::Engine* _engine = nullptr;
  FrontendOptions _options;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE _context = 0;
  std::unique_ptr<GlRenderer> _renderer;
  FrameDrawList _list;
  WebInputTranslator _input;
  int _width = 540, _height = 960;  // the canvas's drawing pixels: the game's screen
  bool _paused = false, _quit = false, _ended = false, _drawnOnce = false;
  double _last = 0;
  int _frames = 0;
  uint64_t _synced = 0;  // ReplacedFileCount at the last sync
  std::vector<engine::InputEvent> _scripted;
};

bool WebFrontend::Create(engine::Engine& engine, const FrontendOptions& options, std::string& error) {
  _engine = &engine;
  _options = options;
  engine.GetDevices().haptics = std::make_shared<WebHaptics>();
  engine.GetDevices().browser = std::make_shared<WebBrowser>();
  if (_options.render) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_FALSE;  // as the desktop's default framebuffer
    _context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (_context <= 0) {
      error = "this browser has no WebGL2";
      return false;
    }
    emscripten_webgl_make_context_current(_context);
    _renderer = std::make_unique<GlRenderer>();
    const auto font = options.fontPath.empty() ? DefaultFontPath(engine.Config().assetsDir) : options.fontPath;
    if (!_renderer->Init(font, error)) {
      error = "cannot start the renderer: " + error;
      return false;
    }
  }
  FitCanvas();
  InstallCallbacks();
  return true;
}

// The canvas as large as the portrait frame fits the page, in device pixels.
void WebFrontend::FitCanvas() {
  double pageWidth = 540, pageHeight = 960;
  emscripten_get_element_css_size("#stage", &pageWidth, &pageHeight);
  const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
  const FrameRect frame = Letterbox(int(std::lround(pageWidth * ratio)), int(std::lround(pageHeight * ratio)));
  if (frame.width <= 0) return;
  const int width = frame.width, height = frame.height;
  emscripten_set_canvas_element_size(kCanvas, width, height);
  emscripten_set_element_css_size(kCanvas, width / ratio, height / ratio);
  _input.SetCanvas(width / ratio, height / ratio, width, height);
  if (width == _width && height == _height && _frames > 0) return;
  _width = width;
  _height = height;
  Give({engine::InputEvent::Kind::Resize, engine::Vec2(width, height), 0, {}});
}

void WebFrontend::Give(engine::InputEvent event) {
  if (_options.onInput) _options.onInput(_engine->GetTime().unscaledTime, event);
  _engine->GetInput().Queue(std::move(event));
}

void WebFrontend::InstallCallbacks() {
  using Phase = WebInputTranslator::TouchPhase;
  auto touch = [](int type, const EmscriptenTouchEvent* e, void* user) -> EM_BOOL {
    auto& self = *static_cast<WebFrontend*>(user);
    const Phase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART ? Phase::Start
                        : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Phase::Move
                                                             : Phase::End;
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      if (auto event = self._input.Touch(phase, t.identifier, double(t.targetX), double(t.targetY)))
        self.Give(std::move(*event));
    }
    return EM_TRUE;  // no mouse events made up from the touch, no scrolling or zooming
  };
  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, touch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, touch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, touch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, touch);
  auto mouse = [](int type, const EmscriptenMouseEvent* e, void* user) -> EM_BOOL {
    auto& self = *static_cast<WebFrontend*>(user);
    std::optional<engine::InputEvent> event;
    const double x = double(e->targetX), y = double(e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) event = self._input.MouseMove(x, y);
    else if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) event = self._input.MouseButton(e->button, true, x, y);
    else if (type == EMSCRIPTEN_EVENT_MOUSEUP) event = self._input.MouseButton(e->button, false, x, y);
    else for (auto& release : self._input.ReleaseAll()) self.Give(std::move(release));  // left the canvas
    if (event) self.Give(std::move(*event));
    return EM_TRUE;
  };
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, mouse);
  emscripten_set_mouseup_callback(kCanvas, this, EM_TRUE, mouse);
  emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, mouse);
  emscripten_set_mouseleave_callback(kCanvas, this, EM_TRUE, mouse);
  auto key = [](int type, const EmscriptenKeyboardEvent* e, void* user) -> EM_BOOL {
    auto& self = *static_cast<WebFrontend*>(user);
    auto event = self._input.Key(e->key, type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat);
    if (!event) return EM_FALSE;  // the browser keeps its own keys (reload, devtools)
    self.Give(std::move(*event));
    return EM_TRUE;
  };
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, key);
  emscripten_set_visibilitychange_callback(this, EM_TRUE,
                                           [](int, const EmscriptenVisibilityChangeEvent* e, void* user) -> EM_BOOL {
                                             static_cast<WebFrontend*>(user)->Pause(e->hidden);
                                             return EM_FALSE;
                                           });
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE,
                                 [](int, const EmscriptenUiEvent*, void* user) -> EM_BOOL {
                                   static_cast<WebFrontend*>(user)->FitCanvas();
                                   return EM_FALSE;
                                 });
}

void WebFrontend::Pause(bool paused) {
  if (paused == _paused) return;
  _paused = paused;
  _engine->GetDevices().audio->SetSuspended(paused);  // nothing sounds from a hidden page
  engine::Log::InfoF("The page is {}; the game {}", paused ? "hidden" : "shown", paused ? "stands still" : "goes on");
  if (paused) {
    for (auto& release : _input.ReleaseAll()) Give(std::move(release));
    Flush();  // a hidden page may be closed without another word
  }
  _last = emscripten_get_now() / 1000.0;  // the time away is not counted on resume
}

void WebFrontend::Flush() {
  _engine->Prefs().FlushNow();
  engine::ThreadPool::Shared().RunDue();
  engine::Log::Flush();
  _synced = engine::ReplacedFileCount();
  fr_page_sync();
}

int WebFrontend::Run() {
  _last = emscripten_get_now() / 1000.0;
  engine::Log::InfoF("Page running: {}x{} pixels", _width, _height);
  // 0: on the browser's animation frame; the page goes on after main returns.
  emscripten_set_main_loop_arg(&WebFrontend::FrameCallback, this, 0, EM_FALSE);
  return 0;
}

void WebFrontend::Frame() {
  if (_ended) return;
  // The stores' workers, which a threaded build runs on the pool, run here between frames.
  engine::ThreadPool::Shared().RunDue();
  if (engine::ReplacedFileCount() != _synced) {
    _synced = engine::ReplacedFileCount();
    fr_page_sync();
  }
  if (_paused) return;
  // Without drawing, frames run back to back for a long slice of time before the browser gets
  // the thread back: the page is a benchmark then, not a game to look at.
  const double budgetEnd = emscripten_get_now() + (_options.render ? 0.0 : 250.0);
  do {
    if (_options.moreInput) {
      _scripted.clear();
      _options.moreInput(_engine->GetTime().unscaledTime, _scripted);
      for (auto& event : _scripted) Give(std::move(event));
    }
    if (_options.beforeFrame) {
      // What it queues is the game's input as a device's would be: recorded the same way.
      const size_t before = _engine->GetInput().Pending().size();
      _options.beforeFrame(*_engine);
      if (_options.onInput)
        for (size_t i = before; i < _engine->GetInput().Pending().size(); ++i)
          _options.onInput(_engine->GetTime().unscaledTime, _engine->GetInput().Pending()[i]);
    }
    const double now = emscripten_get_now() / 1000.0;
    const auto delta = float(std::min(now - _last, 0.25));
    _last = now;
    _engine->Frame(_options.fixedFrameTime > 0 ? _options.fixedFrameTime : _frames == 0 ? 1.0f / 60.0f : delta);
    ++_frames;
    if (_options.afterFrame) _options.afterFrame(*_engine);
    if (_quit || (_options.maxFrames > 0 && _frames >= _options.maxFrames)) break;
    engine::ThreadPool::Shared().RunDue();
  } while (!_options.render && emscripten_get_now() < budgetEnd);
  if (_options.render) Draw();
  if (!_drawnOnce) {  // the first frame is up (drawn, or run without drawing): the loading screen goes
    _drawnOnce = true;
    fr_page_first_frame();
  }
  if (_quit || (_options.maxFrames > 0 && _frames >= _options.maxFrames)) {
    _ended = true;
    emscripten_cancel_main_loop();
    Flush();
    if (_options.finished) _options.finished(0);
  }
}

void WebFrontend::Draw() {
  BuildDrawList(*_engine, _renderer->Atlas(), _width, _height, _list);
  _renderer->Draw(_list);
}

}  // namespace

std::unique_ptr<Frontend> MakeFrontend() { return std::make_unique<WebFrontend>(); }

}  // namespace platform
