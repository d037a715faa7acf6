#pragma once
// Headless play of whole levels: boot, then level after level, driven by the autopilot or by an
// input script, with one report line per completed level:
//
//   level L scene B: gems G, gates T, bar F, sentences U/S, card XM, bonus K, S.S s
//
// (or the same as one JSON object a line). L is the level number the player saw, B the build
// index; the bar is the fill stored when the level ended; S.S the level's game time.
#include <iosfwd>
#include <optional>
#include <string>

#include "app/autopilot.h"
#include "app/runner.h"

namespace engine {
class Engine;
}

namespace app {

struct LevelReport {
  int level = 0;
  int scene = 0;
  int gems = 0;
  int gates = 0;
  float bar = 0;
  int sentences = 0;
  int sentencesTotal = 0;
  int multiplier = 0;
  int bonus = 0;
  double seconds = 0;

  std::string Line() const;
  std::string Json() const;
};

// Watches the levels go by, after every frame, reading the scene and the preference store only.
class LevelTracker {
 public:
  // A report when a level was completed in the frame that just ran (its scene was left with
  // the level number raised).
  std::optional<LevelReport> AfterFrame(engine::Engine& engine);

  bool InLevel() const { return _inLevel; }
  int Level() const { return _level; }
  int Scene() const { return _scene; }
  double SecondsInLevel(engine::Engine& engine) const;
  // The same in unscaled time, which goes on while the game is paused.
  double UnscaledSecondsInLevel(engine::Engine& engine) const;

 private:
  void Begin(engine::Engine& engine);
  void Snapshot();

  LevelView _view;
  bool _inLevel = false;  // the scene being watched is a level (its objects are gone once it is left)
  bool _completeShown = false;  // its level complete screen has been up
  int _level = 0, _scene = -1;
  double _start = 0, _unscaledStart = 0;
  int _initialGems = 0;
  LevelReport _seen;  // what the level showed at its end
};

struct LevelRunOptions {
  RunOptions run;  // scene, frames and input script as for a frame run
  int levels = 3;
  bool json = false;
  double levelTimeout = 300;  // seconds of game time a level may take before the run gives up
};

// 0 when every level was completed, 1 otherwise (the reason on err): a level not completed in
// time, or a script, data folder or scene that cannot be used.
int RunLevels(const LevelRunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
