#include "app/level_run.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <ostream>

#include "app/data_folder.h"
#include "app/input_script.h"
#include "app/stop_request.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene_object.h"
#include "engine/ui/text.h"

namespace app {
namespace {

using engine::SceneObject;

int ChildCount(const engine::Handle<SceneObject>& o) {
  const SceneObject* p = o.Get();
  return p ? static_cast<int>(p->ChildCount()) : 0;
}

// The integer a label shows after an optional prefix ("X4" gives 4 with prefix "X").
std::optional<int> LabelNumber(const SceneObject* o, std::string_view prefix = {}) {
  if (!o) return std::nullopt;
  const auto* label = o->GetComponent<engine::Text>();
  if (!label) return std::nullopt;
  std::string_view s = label->text;
  if (!s.starts_with(prefix)) return std::nullopt;
  s.remove_prefix(prefix.size());
  int v = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

const SceneObject* RootOf(engine::Engine& engine) {
  if (!engine.HasScene() || engine.GetActiveScene().Roots().empty()) return nullptr;
  return engine.GetActiveScene().Roots().front().get();
}

}  // namespace

std::string LevelReport::Line() const {
  return fmt::format("level {} scene {}: gems {}, gates {}, bar {:.2f}, sentences {}/{}, card X{}, bonus {}, {:.1f} s",
                     level, scene, gems, gates, bar, sentences, sentencesTotal, multiplier, bonus, seconds);
}

std::string LevelReport::Json() const {
  return fmt::format(
      R"({{"level":{},"scene":{},"gems":{},"gates":{},"bar":{:.2f},"sentences":{},"sentences_total":{},)"
      R"("multiplier":{},"bonus":{},"seconds":{:.1f}}})",
      level, scene, gems, gates, bar, sentences, sentencesTotal, multiplier, bonus, seconds);
}

void LevelTracker::Begin(engine::Engine& engine) {
  _view = LevelView::Find(engine.GetActiveScene());
  _inLevel = _view.IsLevel();
  _scene = engine.ActiveBuildIndex();
  _level = engine.GetPrefs().GetInt("TotalFinishedScenes", 1);
  _start = engine.GetTime().time + engine.GetTime().deltaTime;  // the scene's first frame
  _unscaledStart = engine.GetTime().unscaledTime + engine.GetTime().unscaledDeltaTime;
  _initialGems = ChildCount(_view.gems);
  _seen = {};
  _completeShown = false;
  _seen.level = _level;
  _seen.scene = _scene;
  _seen.gems = 0;
}

double LevelTracker::SecondsInLevel(engine::Engine& engine) const {
  return engine.GetTime().time + engine.GetTime().deltaTime - _start;
}

double LevelTracker::UnscaledSecondsInLevel(engine::Engine& engine) const {
  return engine.GetTime().unscaledTime + engine.GetTime().unscaledDeltaTime - _unscaledStart;
}

void LevelTracker::Snapshot() {
  // Read while the level complete screen is up: what the finale shows.
  _seen.gems = _initialGems - ChildCount(_view.gems);
  // A gate passed removes its whole group's gates; the emptied group object stays.
  _seen.gates = 0;
  if (const SceneObject* gates = _view.gates.Get())
    for (size_t g = 0; g < gates->ChildCount(); ++g) _seen.gates += gates->Child(g)->ChildCount() == 0 ? 1 : 0;
  if (auto b = LabelNumber(_view.bonus.Get())) _seen.bonus = *b;
  if (_seen.multiplier == 0) {
    // The chosen card is the first whose label shows its multiplier; the others follow later.
    const SceneObject* sets = _view.cards.Get();
    for (size_t s = 0; sets && s < sets->ChildCount() && _seen.multiplier == 0; ++s) {
      const SceneObject* set = sets->Child(s);
      if (!set->ActiveInHierarchy()) continue;
      for (size_t c = 0; c < set->ChildCount(); ++c) {
        const SceneObject* card = set->Child(c);
        if (card->ChildCount() < 2) continue;
        if (auto m = LabelNumber(card->Child(1), "X")) {
          _seen.multiplier = *m;
          break;
        }
      }
    }
  }
  if (const SceneObject* fortunes = _view.fortunes.Get()) {
    for (size_t k = 0; k < fortunes->ChildCount(); ++k)
      if (fortunes->Child(k)->ActiveSelf()) _seen.sentencesTotal = static_cast<int>(fortunes->Child(k)->ChildCount());
  }
}

std::optional<LevelReport> LevelTracker::AfterFrame(engine::Engine& engine) {
  std::optional<LevelReport> report;
  const SceneObject* root = RootOf(engine);
  if (_view.root.Get() != root || !root) {
    // The scene was replaced at the end of this frame. The level is done when its number grew.
    // A level number at its largest stays there: the level is then done when its complete
    // screen was shown (leaving it is pressing Next).
    const int32_t now = engine.GetPrefs().GetInt("TotalFinishedScenes", 1);
    const bool completed = now > _level || (now == _level && _level == INT32_MAX && _completeShown);
    if (_inLevel && completed) {
      LevelReport r = _seen;
      r.seconds = SecondsInLevel(engine);
      r.bar = engine.GetPrefs().GetFloat("CurrentFillBarProgress", 0);
      // The count may run past a shorter fortune's sentences; the line says how many are shown.
      const int32_t unlocked = engine.GetPrefs().GetInt("FortuneNumberSentence", 0);
      r.sentences = std::clamp(unlocked, 0, r.sentencesTotal > 0 ? r.sentencesTotal : std::max(unlocked, 0));
      report = r;
    }
    if (root) {
      Begin(engine);
    } else {
      _view = {};
      _inLevel = false;
    }
    return report;
  }
  if (_inLevel && Shown(_view.levelComplete)) {
    _completeShown = true;
    Snapshot();
  }
  return report;
}

namespace {

// Frames until the levels are done or one of them takes too long.
int PlayLevels(engine::Engine& eng, const LevelRunOptions& options, std::optional<InputScript>& script, std::ostream& out,
               std::ostream& err) {
  Autopilot pilot(options.run.seed);
  LevelTracker tracker;
  int done = 0;
  while (done < options.levels) {
    if (StopRequest::Signal()) {
      err << fmt::format("autoplay: stopped by signal {} after {} level{} of {}; the data is saved\n",
                         StopRequest::Signal(), done, done == 1 ? "" : "s", options.levels);
      return StopRequest::ExitStatus();
    }
    if (script) script->Feed(eng.GetInput(), eng.GetTime().unscaledTime);
    else pilot.BeforeFrame(eng);
    eng.Frame(options.run.frameTime);
    if (auto report = tracker.AfterFrame(eng)) {
      // Flushed at once: a run that is killed keeps the lines of the levels it completed.
      out << (options.json ? report->Json() : report->Line()) << std::endl;
      ++done;
      continue;
    }
    // A game paused for good (a script that pauses and ends) stands its game time still: the
    // unscaled clock then ends it, with the same allowance again for the pauses of a level.
    const bool stuck = tracker.InLevel() ? tracker.SecondsInLevel(eng) > options.levelTimeout ||
                                               tracker.UnscaledSecondsInLevel(eng) > 2 * options.levelTimeout
                                         : eng.GetTime().time > options.levelTimeout * (done + 1);
    if (stuck) {
      err << fmt::format("autoplay: {} level{} of {} completed; ", done, done == 1 ? "" : "s", options.levels);
      if (tracker.InLevel()) {
        err << fmt::format("level {} (scene {}) was not completed within {:.0f} s of game time", tracker.Level(),
                           tracker.Scene(), options.levelTimeout);
        if (!script) err << fmt::format(" (the autopilot was at: {})", pilot.Phase());
        if (eng.GetTime().timeScale <= 0) err << " (the game stood paused)";
        if (script && script->next >= script->events.size()) err << " (the input script had ended)";
      } else {
        err << fmt::format("no level scene was reached (active scene: build index {})", eng.ActiveBuildIndex());
      }
      err << "\n";
      return 1;
    }
  }
  // Two frames more: the next level starts (and reports its start), as it does for a player.
  for (int f = 0; f < 2; ++f) eng.Frame(options.run.frameTime);
  return 0;
}

}  // namespace

int RunLevels(const LevelRunOptions& options, std::ostream& out, std::ostream& err) {
  // The script first: a bad line stops the run before anything is created.
  std::optional<InputScript> script;
  if (!options.run.inputScript.empty()) {
    std::string error;
    script = InputScript::Load(options.run.inputScript, error);
    if (!script) {
      err << error << "\n";
      return 1;
    }
  }
  auto folder = DataFolder::Open(options.run.dataDir, options.run.keepData, err, options.run.waitLock);
  if (!folder) return 1;
  const StopRequest stop;
  const bool logOpened = engine::Log::SetFile(folder->Path() / "fortune-run.log");
  ShowLog(options.run);
  struct LogFileReset {
    ~LogFileReset() { engine::Log::SetFile({}); }
  } logReset;
  RunOptions run = options.run;
  run.scene = "0";  // the whole road starts at the boot scene
  if (script && script->seed && !run.seedGiven) run.seed = *script->seed;  // a recorded session's own seed
  auto eng = StartSession(run, folder->Path(), err);
  if (!eng) return 1;
  LevelRunOptions played = options;
  played.run = run;
  int status = PlayLevels(*eng, played, script, out, err);
  // A read-only or full data folder was said once during the run, which went on; the exit code
  // still tells a script that the levels' progress is not on disk (as for a run of frames).
  if (!eng->GetPrefs().FlushNow() || !logOpened) {
    std::string problem = logOpened ? "" : "the log file could not be opened";
    if (!eng->GetPrefs().WriteProblem().empty()) {
      problem += (problem.empty() ? "" : "; ") + std::string("preferences: ") + eng->GetPrefs().WriteProblem();
    }
    err << fmt::format("The data folder {} could not be written: {}\n", folder->Path().string(), problem);
    if (status == 0) status = 1;
  }
  eng.reset();  // writes the preference store, before the folder can go
  if (folder->Stays() && options.run.keepData) err << fmt::format("autoplay: data in {}\n", folder->Path().string());
  return status;
}

}  // namespace app
