#include "app/frontend.h"

#include <fmt/format.h>

#include <cstdlib>
#include <ostream>

#include "app/input_script.h"
#include "app/level_run.h"
#include "engine/engine.h"
#include "engine/log.h"

#if defined(FR_HAS_PLATFORM) && __has_include("platform/window_frontend.h")
#include "platform/screenshot.h"
#include "platform/sdl_devices.h"
#include "platform/window_frontend.h"
#define WIRE_PLATFORM 1
#endif

namespace app {
namespace {

std::filesystem::path FallbackUserDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "fortune-run";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/fortune-run";
  return std::filesystem::current_path() / "fortune-run-data";
}

}  // namespace

std::filesystem::path PlayerDataFolder() {
#ifdef WIRE_PLATFORM
  if (auto d = platform::PlayerDataDir(); !d.empty()) return d;
#endif
  return FallbackUserDataDir();
}

int RunPlay(RunOptions options, int maxWindowFrames, std::ostream& out, std::ostream& err) {
  if (options.dataDir.empty()) options.dataDir = PlayerDataFolder();
  engine::Log::SetStderr(!options.quiet);
#ifdef WIRE_PLATFORM
  if (platform::DisplayAvailable()) {
    std::filesystem::create_directories(options.dataDir);
    engine::Log::SetFile(options.dataDir / "fortune-run.log");
    int status = 1;
    if (auto eng = StartSession(options, options.dataDir, out)) {
      platform::InstallPlatformDevices(*eng);
      platform::WindowOptions window;
      window.maxFrames = maxWindowFrames;
      status = platform::RunWindow(*eng, window);
    }  // the engine's destructor writes the preference store
    engine::Log::SetFile({});
    return status;
  }
  err << "No display available; the autopilot plays 3 levels headless on a fresh data folder instead\n";
#else
  err << "This build has no window frontend; the autopilot plays 3 levels headless on a fresh data folder instead\n";
#endif
  (void)maxWindowFrames;
  // Never the player's folder: a headless run must not touch a player's progress.
  LevelRunOptions levels;
  levels.run = options;
  levels.run.dataDir.clear();
  levels.run.inputScript.clear();
  return RunLevels(levels, out, err);
}

int RunScreenshot(const ScreenshotRequest& request, std::ostream& out, std::ostream& err) {
#ifdef WIRE_PLATFORM
  int width = 0, height = 0;
  if (!platform::ParseSize(request.size, width, height)) {
    err << fmt::format("screenshot: --size must be WIDTHxHEIGHT (1 to 8192 each), not '{}'\n", request.size);
    return 2;
  }
  if (request.out.empty()) {
    err << "screenshot: --out FILE.png is required\n";
    return 2;
  }
  InputScript script;
  if (!request.run.inputScript.empty()) {
    std::string error;
    auto loaded = InputScript::Load(request.run.inputScript, error);
    if (!loaded) {
      err << error << "\n";
      return 2;
    }
    script = std::move(*loaded);
  }
  const auto dataDir = request.run.dataDir.empty() ? MakeTempDataDir() : request.run.dataDir;
  engine::Log::SetStderr(!request.run.quiet);
  auto eng = StartSession(request.run, dataDir, out);
  if (!eng) return 1;
  eng->GetInput().SetScreenSize(width, height);
  // Frames at the runner's fixed step until the wanted game time.
  while (eng->GetTime().time + 1e-9 < request.atSeconds) {
    script.Feed(eng->GetInput(), eng->GetTime().unscaledTime);
    eng->Frame(request.run.frameTime);
    if (eng->GetTime().timeScale <= 0 && eng->GetTime().unscaledTime > request.atSeconds + 600) break;
  }
  const int status = platform::RenderScreenshot(*eng, {request.out, width, height, {}});
  if (status == 0) out << fmt::format("Wrote {} ({}x{}) at game time {:.2f} s\n", request.out.string(), width, height, eng->GetTime().time);
  return status;
#else
  (void)request;
  (void)out;
  err << "screenshot: this build has no renderer (the SDL2/OpenGL platform layer was not built)\n";
  return 1;
#endif
}

}  // namespace app
