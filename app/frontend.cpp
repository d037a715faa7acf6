#include "app/frontend.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <ostream>

#include "app/data_folder.h"
#include "app/autopilot.h"
#include "app/input_recorder.h"
#include "app/input_script.h"
#include "app/level_run.h"
#include "app/progress_line.h"
#include "app/runtime_folder.h"
#include "app/stop_request.h"
#include "engine/engine.h"
#include "engine/gui/gui.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "game/feedback.h"

#include "app/option_values.h"
#include "platform/frontend.h"
#include "platform/letterbox.h"

namespace app {
namespace {

// A variable that is set but empty counts as unset. With no XDG_DATA_HOME and HOME=/home/me the
// result is /home/me/.local/share/fortune-run; with neither, a folder under the current directory.
std::filesystem::path FallbackUserDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "fortune-run";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/fortune-run";
  return std::filesystem::current_path() / "fortune-run-data";
}


}  // namespace

std::optional<std::string> RecordingSlowdown(long frames, double wallSeconds) {
  const double gameSeconds = static_cast<double>(frames) / 60.0;
  if (frames < 60 || wallSeconds <= gameSeconds * 1.02) return std::nullopt;
  return fmt::format("The window drew {:.0f} frames a second and the game steps 1/60 s a frame while recording, so "
                     "the session ran {:.0f}% slower than real time ({:.1f} s of game time in {:.1f} s)",
                     static_cast<double>(frames) / wallSeconds, (1.0 - gameSeconds / wallSeconds) * 100.0, gameSeconds,
                     wallSeconds);
}

std::filesystem::path PlayerDataFolder() {
  if (auto d = platform::MakeFrontend()->PlayerDataDir(); !d.empty()) return d;
  return FallbackUserDataDir();
}

namespace {

// Play without a window: the autopilot plays 3 levels headless. A recording is refused: what
// would be recorded is the autopilot's input, not a player's.
int PlayHeadless(std::string_view why, const RunOptions& options, std::ostream& out, std::ostream& err) {
  if (!options.recordFile.empty()) {
    err << fmt::format("{}; play --record needs the game window, so nothing was recorded to {} (run it on a display, "
                       "or write an input script: docs/headless.md)\n",
                       why, options.recordFile.string());
    return 1;
  }
  err << fmt::format("{}; the autopilot plays 3 levels headless instead, on a fresh data folder unless --data-dir is "
                     "given\n",
                     why);
  LevelRunOptions levels;
  levels.run = options;
  levels.run.scene = "0";
  return RunLevels(levels, out, err);
}

}  // namespace

void ShowUnsavedWarning(engine::Engine& engine) {
  if (!engine.GetPrefs().WriteFailed()) return;
  engine::GuiSystem* gui = engine::GuiSystem::Of(engine);
  if (!gui) return;
  engine::GuiStyle style;
  style.fontSize = 16;
  style.color = engine::Color{0.8f, 0.05f, 0.05f, 1.0f};  // dark red reads on the light sky
  style.alignment = engine::TextAnchor::UpperCenter;
  const float width = static_cast<float>(engine.GetInput().ScreenWidth());
  gui->AddLabel(engine::Rect{8, 8, std::max(width - 16, 1.0f), 24}, "Progress is not being saved: the data folder cannot be written",
                style);
}

namespace {

// The script and the recording of a play session, opened before anything is created.
bool OpenPlayInput(RunOptions& options, std::optional<InputScript>& script, InputRecorder& recorder,
                   std::ostream& err) {
  std::string error;
  if (!options.inputScript.empty()) {
    script = InputScript::Load(options.inputScript, error);
    if (!script) {
      err << error << "\n";
      return false;
    }
    if (script->seed && !options.seedGiven) options.seed = *script->seed;
  }
  if (!options.recordFile.empty() && !recorder.Open(options.recordFile, options.seed, error)) {
    err << error << "\n";
    return false;
  }
  return true;
}

// What play's frontend is given: a level line per completed level, a script's events, the
// recording's fixed step and its events.
platform::FrontendOptions PlayHooks(const RunOptions& run, int maxWindowFrames, LevelTracker& tracker,
                                    std::optional<InputScript>& script, InputRecorder& recorder, int& levelsDone,
                                    long& framesDrawn, std::ostream& out) {
  platform::FrontendOptions window;
  window.maxFrames = maxWindowFrames;
  // One line per completed level, as the headless runner prints them, so that a replay of
  // the recorded input can be held against the session.
  window.afterFrame = [&tracker, &out, &levelsDone, &framesDrawn](engine::Engine& e) {
    ++framesDrawn;
    ShowUnsavedWarning(e);
    if (auto report = tracker.AfterFrame(e)) {
      out << report->Line() << std::endl;
      ++levelsDone;
    }
  };
  // A script plays the session in the window (a demo, or a recorded session watched again):
  // its events reach the game, and a recording, as the device's would.
  if (script)
    window.moreInput = [&script](double now, std::vector<engine::InputEvent>& events) { script->TakeDue(now, events); };
  if (!run.recordFile.empty()) {
    // As the headless replay steps, so that it replays frame for frame: on a display slower
    // than 60 frames a second the game then runs slower than real time, and says so below.
    window.fixedFrameTime = 1.0f / 60.0f;
    window.onInput = [&recorder](double time, const engine::InputEvent& e) { recorder.Record(time, e); };
  }
  return window;
}

// Plays the session on the frontend: its status, platform::kNoWindow when it cannot open.
int PlayOnFrontend(platform::Frontend& frontend, const RunOptions& options, const std::filesystem::path& dataDir,
                   int maxWindowFrames, std::ostream& out, std::ostream& err) {
  auto folder = DataFolder::Open(dataDir, true, err, options.waitLock);
  if (!folder) return 1;
  engine::Log::SetFile(dataDir / "fortune-run.log");
  struct LogFileReset {
    ~LogFileReset() { engine::Log::SetFile({}); }
  } logReset;
  std::optional<InputScript> script;
  InputRecorder recorder;
  RunOptions run = options;
  if (!OpenPlayInput(run, script, recorder, err)) return 1;
  int status = 1, levelsDone = 0;
  long framesDrawn = 0;
  double wallSeconds = 0;
  if (auto eng = StartSession(run, dataDir, err)) {
    if (auto sound = frontend.MakeAudioOutput()) game::Feedback::InstallSounds(*eng, std::move(sound));
    LevelTracker tracker;
    const auto window = PlayHooks(run, maxWindowFrames, tracker, script, recorder, levelsDone, framesDrawn, out);
    std::string error;
    const auto started = std::chrono::steady_clock::now();
    status = frontend.Create(*eng, window, error) ? frontend.Run() : platform::kNoWindow;
    wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The same rule as headless: progress that did not reach the disk fails the run.
    if (status == 0 && !eng->GetPrefs().FlushNow()) {
      err << fmt::format("The data folder {} could not be written: preferences: {}\n", dataDir.string(),
                         eng->GetPrefs().WriteProblem());
      status = 1;
    }
  }  // the engine's destructor writes the preference store
  if (!run.recordFile.empty()) {
    if (!recorder.Close()) {
      err << run.recordFile.string() << ": the recording could not be written in full\n";
      if (status == 0) status = 1;
    } else if (status == 0) {
      // A session that completed no level replays as its frames: --levels 1 would wait for a
      // level that the recording never finishes.
      const std::string replay = levelsDone > 0 ? fmt::format("--levels {}", levelsDone)
                                                : fmt::format("--frames {}", framesDrawn);
      out << fmt::format("Recorded {} input events to {}; replay them with: fortune-run autoplay {} --input {}\n",
                         recorder.Count(), run.recordFile.string(), replay, run.recordFile.string());
      if (const auto slow = RecordingSlowdown(framesDrawn, wallSeconds)) err << *slow << "\n";
    }
  }
  return status;
}

}  // namespace

int RunPlay(RunOptions options, int maxWindowFrames, std::ostream& out, std::ostream& err) {
  ShowLog(options);
  RuntimeFolder runtime;
  auto frontend = platform::MakeFrontend();
  // Asked first: without a device the player's folder is never opened.
  const std::string unavailable = frontend->Unavailable();
  if (!unavailable.empty()) return PlayHeadless(unavailable, options, out, err);
  const auto dataDir = options.dataDir.empty() ? PlayerDataFolder() : options.dataDir;
  const int status = PlayOnFrontend(*frontend, options, dataDir, maxWindowFrames, out, err);
  if (status != platform::kNoWindow) return status;
  std::error_code ec;
  if (!options.recordFile.empty()) std::filesystem::remove(options.recordFile, ec);  // it holds no session
  return PlayHeadless("The game window cannot open", options, out, err);
}

int RunScreenshot(const ScreenshotRequest& request, std::ostream& out, std::ostream& err) {
  int width = 0, height = 0;
  if (!ParseSize(request.size, width, height)) {
    err << fmt::format("screenshot: --size must be WIDTHxHEIGHT (1 to 8192 each), not '{}'\n", request.size);
    return 2;
  }
  if (request.out.empty()) {
    err << "screenshot: --out FILE.png is required\n";
    return 2;
  }
  if (!std::isfinite(request.atSeconds) || request.atSeconds < 0 || request.atSeconds > kMaxScreenshotSeconds) {
    err << fmt::format("screenshot: --at: expected a game time in seconds from 0 to {:.0f}\n", kMaxScreenshotSeconds);
    return 2;
  }
  InputScript script;
  if (!request.run.inputScript.empty()) {
    std::string error;
    auto loaded = InputScript::Load(request.run.inputScript, error);
    if (!loaded) {
      err << error << "\n";
      return 1;
    }
    script = std::move(*loaded);
  }
  auto folder = DataFolder::Open(request.run.dataDir, request.run.keepData, err, request.run.waitLock);
  if (!folder) return 1;
  RuntimeFolder runtime;
  ShowLog(request.run);
  // As every run: the log goes to the data folder, and data that cannot be written fails it.
  std::string dataProblem;
  if (!engine::Log::SetFile(folder->Path() / "fortune-run.log")) dataProblem = "the log file could not be opened";
  int status = 1;
  double at = 0;
  RunOptions run = request.run;
  if (script.seed && !run.seedGiven) run.seed = *script.seed;  // a recorded session's own seed
  if (auto eng = StartSession(run, folder->Path(), err)) {
    // The game plays in the portrait frame the picture will show.
    const platform::FrameRect frame = platform::Letterbox(width, height);
    eng->GetInput().SetScreenSize(frame.width, frame.height);
    ProgressLine progress(err, request.run.progress && StderrIsTerminal(), "screenshot: game time", true);
    // Frames at the runner's fixed step until the wanted game time. Without a script the
    // autopilot plays, so that --at picks a moment of a real run.
    const bool scripted = !request.run.inputScript.empty();
    Autopilot autopilot(run.seed);
    const StopRequest stop;
    while (eng->GetTime().time + 1e-9 < request.atSeconds && !StopRequest::Signal()) {
      if (scripted) {
        script.Feed(eng->GetInput(), eng->GetTime().unscaledTime);
      } else {
        autopilot.BeforeFrame(*eng);
      }
      eng->Frame(request.run.frameTime);
      progress.Update(eng->GetTime().time, request.atSeconds);
      if (eng->GetTime().timeScale <= 0 && eng->GetTime().unscaledTime > request.atSeconds + 600) break;
    }
    if (StopRequest::Signal()) {
      err << fmt::format("screenshot: stopped by signal {} at game time {:.1f} s; nothing written\n",
                         StopRequest::Signal(), eng->GetTime().time);
      eng.reset();
      engine::Log::SetFile({});
      return StopRequest::ExitStatus();
    }
    status = platform::MakeFrontend()->Screenshot(*eng, request.out, width, height);
    at = eng->GetTime().time;
    if (!eng->GetPrefs().FlushNow()) {
      if (!dataProblem.empty()) dataProblem += "; ";
      dataProblem += "preferences: " + eng->GetPrefs().WriteProblem();
    }
  }  // the engine's destructor writes the preference store, before the folder can go
  engine::Log::SetFile({});
  if (status == 0) {
    out << fmt::format("Wrote {} ({}x{}) at game time {:.2f} s\n", request.out.string(), width, height, at);
    if (request.run.keepData) out << fmt::format("Data kept in {}\n", folder->Path().string());
  }
  if (!dataProblem.empty()) {
    err << fmt::format("The data folder {} could not be written: {}\n", folder->Path().string(), dataProblem);
    if (status == 0) status = 1;
  }
  return status;
}

}  // namespace app
