#include "app/level_run.h"

#include <fmt/format.h>

#include <charconv>
#include <ostream>

#include "app/data_folder.h"
#include "app/input_script.h"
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
  if (!engine.HasScene() || engine.ActiveScene().Roots().empty()) return nullptr;
  return engine.ActiveScene().Roots().front().get();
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
  _view = LevelView::Find(engine.ActiveScene());
  _inLevel = _view.IsLevel();
  _scene = engine.ActiveBuildIndex();
  _level = engine.Prefs().GetInt("TotalFinishedScenes", 1);
  _start = engine.GetTime().time + engine.GetTime().deltaTime;  // the scene's first frame
  _initialGems = ChildCount(_view.gems);
  _seen = {};
  _seen.level = _level;
  _seen.scene = _scene;
  _seen.gems = 0;
}

double LevelTracker::SecondsInLevel(engine::Engine& engine) const {
  return engine.GetTime().time + engine.GetTime().deltaTime - _start;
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
    if (_inLevel && engine.Prefs().GetInt("TotalFinishedScenes", 1) > _level) {
      LevelReport r = _seen;
      r.seconds = SecondsInLevel(engine);
      r.bar = engine.Prefs().GetFloat("CurrentFillBarProgress", 0);
      r.sentences = engine.Prefs().GetInt("FortuneNumberSentence", 0);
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
  if (_inLevel && Shown(_view.levelComplete)) Snapshot();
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
    if (script) script->Feed(eng.GetInput(), eng.GetTime().unscaledTime);
    else pilot.BeforeFrame(eng);
    eng.Frame(options.run.frameTime);
    if (auto report = tracker.AfterFrame(eng)) {
      out << (options.json ? report->Json() : report->Line()) << "\n";
      ++done;
      continue;
    }
    const bool stuck = tracker.InLevel() ? tracker.SecondsInLevel(eng) > options.levelTimeout
                                         : eng.GetTime().time > options.levelTimeout * (done + 1);
    if (stuck) {
      err << fmt::format("autoplay: {} level{} of {} completed; ", done, done == 1 ? "" : "s", options.levels);
      if (tracker.InLevel()) {
        err << fmt::format("level {} (scene {}) was not completed within {:.0f} s of game time", tracker.Level(),
                           tracker.Scene(), options.levelTimeout);
        if (!script) err << fmt::format(" (the autopilot was at: {})", pilot.Phase());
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
  engine::Log::SetFile(folder->Path() / "fortune-run.log");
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
  const int status = PlayLevels(*eng, played, script, out, err);
  eng.reset();  // writes the preference store, before the folder can go
  if (folder->Stays() && options.run.keepData) err << fmt::format("autoplay: data in {}\n", folder->Path().string());
  return status;
}

}  // namespace app
