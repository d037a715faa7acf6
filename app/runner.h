#pragma once
// The headless runner: the engine loop at a fixed frame time with no window, a seeded random
// generator, scripted input and a fresh data folder (removed at the end) unless one is given.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace app {

struct RunOptions {
  std::filesystem::path assetsDir = "assets";
  std::filesystem::path dataDir;     // empty: a fresh temporary folder, removed at the end
  bool keepData = false;             // keep the temporary folder (and say where it is)
  bool waitLock = false;             // wait while another process uses the named data folder
  std::string scene = "0";           // a build index or a scene file
  int frames = 600;
  uint64_t seed = 1;
  bool seedGiven = false;             // --seed was given: it wins over a script's seed line
  std::filesystem::path inputScript;  // empty: no input
  std::filesystem::path recordFile;   // play: write the session's input here as a script
  bool quiet = false;                // errors only on standard error
  bool verbose = false;              // the log's information lines on stderr too (else only in the log file)
  bool developer = false;            // --dev: the game's developer keys (always on in a debug build)
  bool progress = false;             // a progress line on stderr for long runs (when it is a terminal)
  float frameTime = 1.0f / 60.0f;
};

struct RunResult {
  int exitCode = 0;
  int framesRun = 0;
  int finalBuildIndex = -1;
  std::string finalScene;
  size_t errors = 0;
  size_t warnings = 0;
  // What went wrong with the data folder (a read-only or full disk); the run went on, and it
  // ends with exit code 1 and this on standard error.
  std::string dataProblem;
};

// The log on standard error for a run: warnings and errors, information lines too when
// verbose, errors only when quiet (never nothing: a failure must not be only "see the errors
// above"). Every line still goes to the log file in the data folder.
void ShowLog(const RunOptions& options);

// Results on out, errors on err. Exit code 1 when the data folder, the input script or the scene
// cannot be used.
RunResult RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err);

// What the window and the screenshot need: an engine with the services installed, the build
// set and the first scene loaded.
// Nothing (with the reason written to err) when the scene is bad.
std::unique_ptr<engine::Engine> StartSession(const RunOptions& options, const std::filesystem::path& dataDir,
                                             std::ostream& err);

}  // namespace app
