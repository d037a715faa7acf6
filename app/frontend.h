#pragma once
// The player-facing subcommands: play in a window (headless when there is no display) and
// render one frame to a PNG.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/runner.h"

namespace engine {
class Engine;
}

namespace app {

// The player's data folder: the platform's per-user folder, $XDG_DATA_HOME/fortune-run otherwise.
std::filesystem::path PlayerDataFolder();

// After a window frame: while the preference store's writes fail (a read-only or full data
// folder), a line over the top of the screen tells the player the progress is not being saved.
void ShowUnsavedWarning(engine::Engine& engine);

// Plays in a window on the player's data folder (options.dataDir when given). Without a display
// it says so and runs the headless runner instead, on a fresh folder unless options.dataDir is
// given: a headless run never touches a player's progress.
// maxWindowFrames > 0 closes the window after that many frames (smoke runs).
int RunPlay(RunOptions options, int maxWindowFrames, std::ostream& out, std::ostream& err);

// The latest game time a screenshot may ask for: an hour, dozens of levels; a frame further on
// would take the runner minutes to reach.
constexpr double kMaxScreenshotSeconds = 3600;

// While recording, the game steps 1/60 s a frame (so that the replay matches frame for frame):
// what to tell the player when the window drew `frames` in `wallSeconds`, noticeably slower than
// real time; nothing when it kept up.
std::optional<std::string> RecordingSlowdown(long frames, double wallSeconds);

struct ScreenshotRequest {
  RunOptions run;              // scene, seed, input script, assets, data folder
  std::filesystem::path out;   // the PNG
  double atSeconds = 0;        // game time of the frame
  std::string size = "540x960";
};
int RunScreenshot(const ScreenshotRequest& request, std::ostream& out, std::ostream& err);

}  // namespace app
