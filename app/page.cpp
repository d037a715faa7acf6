/*
 * Runs one play session whose frames are driven by a frontend through callbacks. RunPage builds a
 * PageSession, starts the engine, hooks the session's methods into the frontend, and hands the
 * session to g_session before entering the loop. After each frame the tracker looks for a
 * completed level, and reaching the requested number of levels leads to Quit. PageState reads the
 * same global session from outside the loop.
 */
#include "app/page.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>

#include "app/autopilot.h"
#include "app/input_recorder.h"
#include "app/level_run.h"
#include "app/option_values.h"
#include "app/runner.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "platform/frontend.h"

namespace app {

// Options are written as they are read, so after a false return those before the bad argument are
// already set.
bool ParsePageArguments(const std::vector<std::string>& args, PageOptions& options, std::string& error) {
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      // Takes the argument after the current one and moves i onto it, so the loop's own step then
      // goes past it: "--seed 42" uses up two arguments.
      auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size()) throw UsageError{a + ": a value is missing"};
        return args[++i];
      };
      if (a == "--autopilot") {
        options.autopilot = true;
      } else if (a == "--record") {
        options.record = true;
      } else if (a == "--seed") {
        options.seed = ReadWholeNumber("--seed", value(), "a whole number, 0 or more");
      } else if (a == "--levels") {
        // The limit of 1000 also keeps the cast to int in range.
        options.levels = int(ReadWholeNumber("--levels", value(), "a whole number of levels", 1000));
      } else if (a == "--render") {
        options.render = ReadWholeNumber("--render", value(), "0 or 1", 1) == 1;
      } else {
        throw UsageError{"unknown page option " + a};
      }
    }
  } catch (const UsageError& e) {
    error = e.message;
    return false;
  }
  return true;
}

namespace {

// Everything the frame loop needs, alive until it ends.
struct PageSession {
  PageOptions options;
  std::ostream* out = nullptr;
  std::unique_ptr<engine::Engine> engine;
  // Declared after engine, so it is destroyed first, while the engine it was created with still
  // exists.
  std::unique_ptr<platform::Frontend> frontend;
  Autopilot pilot;
  LevelTracker tracker;
  InputRecorder recorder;
  int levelsDone = 0;
  int framesAfterLast = -1;  // counting the frames after the last level, as autoplay runs them
  // Taken when the session is constructed, so the real time that Finished prints includes starting
  // the engine and the frontend.
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  explicit PageSession(const PageOptions& o) : options(o), pilot(o.seed) {}

  void AfterFrame(engine::Engine& e) {
    // Runs before the level check, so the completing frame is not counted: it sets 0, the next
    // frame makes it 1, and the one after makes it 2 and quits. At -1 the first test fails and
    // nothing is counted.
    if (framesAfterLast >= 0 && ++framesAfterLast >= 2) frontend->Quit();
    if (auto report = tracker.AfterFrame(e)) {
      *out << report->Line() << std::endl;
      if (options.levels > 0 && ++levelsDone >= options.levels) framesAfterLast = 0;
    }
  }

  void Finished() {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    *out << fmt::format("Page finished: {} levels, {:.2f} s of game time in {:.3f} s", levelsDone,
                        engine->GetTime().unscaledTime, seconds)
         << std::endl;
    if (options.record) {
      if (recorder.Close())
        *out << fmt::format("Recorded {} input events to {}", recorder.Count(), kPageRecording) << std::endl;
      else
        engine::Log::ErrorF("{}: the recording could not be written in full", kPageRecording);
    }
  }
};

// Empty until RunPage has created the frontend successfully; PageState answers with an empty
// object until then.
std::unique_ptr<PageSession> g_session;  // the one page session; the loop holds a pointer to it

}  // namespace

std::string PageState() {
  nlohmann::json state = nlohmann::json::object();
  PageSession* s = g_session.get();
  if (!s || !s->engine) return state.dump();
  engine::Engine& e = *s->engine;
  state["time"] = e.GetTime().time;
  state["unscaledTime"] = e.GetTime().unscaledTime;
  state["levelsDone"] = s->levelsDone;
  state["level"] = s->tracker.Level();
  // The keys below depend on the scene: without one, menu and hud are absent too, and play and
  // runnerX appear only while their objects exist. A reader must allow for missing keys.
  if (e.HasScene()) {
    const LevelView view = LevelView::Find(e.ActiveScene());
    state["menu"] = Shown(view.mainMenu);
    state["hud"] = Shown(view.hud);
    if (const auto* play = view.play.Get()) {
      const engine::Vec2 at = ScreenCentre(*play);
      state["play"] = {at.x, at.y};
    }
    if (const auto* runner = view.runner.Get()) state["runnerX"] = runner->GetTransform().Position().x;
  }
  nlohmann::json prefs = nlohmann::json::object();
  for (const auto& [key, value] : e.Prefs().All()) prefs[key] = engine::PreferenceStore::FormatValue(value);
  state["prefs"] = prefs;
  return state.dump();
}

int RunPage(const PageOptions& options, std::ostream& out, std::ostream& err) {
  auto session = std::make_unique<PageSession>(options);
  session->out = &out;
  RunOptions run;
  run.seed = options.seed;
  run.seedGiven = true;
  // StartSession takes a text that is wholly a number as a build index, not as a path.
  run.scene = "0";
  if (options.record) {
    std::string error;
    // Opened before the engine starts, so a recording that cannot be written ends the run early.
    if (!session->recorder.Open(kPageRecording, options.seed, error)) {
      err << error << "\n";
      return 1;
    }
  }
  session->engine = StartSession(run, kPageDataDir, err);
  if (!session->engine) return 1;
  session->frontend = platform::MakeFrontend();
  // The callbacks keep this plain pointer. Moving the unique_ptr into g_session later changes the
  // owner but not the object's address, so it stays valid.
  PageSession* s = session.get();
  platform::FrontendOptions frontend;
  frontend.render = options.render;
  if (options.autopilot || options.record) frontend.fixedFrameTime = 1.0f / 60.0f;  // as autoplay steps
  if (options.autopilot) frontend.beforeFrame = [s](engine::Engine& e) { s->pilot.BeforeFrame(e); };
  if (options.record)
    frontend.onInput = [s](double time, const engine::InputEvent& e) { s->recorder.Record(time, e); };
  // Set in every mode, since levels are reported and counted for a human player as well.
  frontend.afterFrame = [s](engine::Engine& e) { s->AfterFrame(e); };
  frontend.finished = [s](int) { s->Finished(); };
  std::string error;
  if (!session->frontend->Create(*session->engine, frontend, error)) {
    err << "The game cannot start here: " << error << "\n";
    return 1;
  }
  // Must come before Run: where Run returns while frames are still to come, a session owned by
  // this function would be destroyed under the callbacks.
  g_session = std::move(session);
  return g_session->frontend->Run();
}

}  // namespace app
