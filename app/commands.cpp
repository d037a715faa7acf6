#include "app/commands.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <vector>
#include <system_error>

#include "app/assets_folder.h"
#include "app/check.h"
#include "app/frontend.h"
#include "app/level_run.h"
#include "app/option_values.h"
#include "app/runner.h"
#include "app/version.h"
#include "engine/prefs.h"
#include "persistence/save_tool.h"

using persistence::SaveToolMain;

namespace app {
namespace {

constexpr int kUsageError = 2;

// A viewer: reads the file itself rather than through the store, which would set a bad file aside.
int PrintPrefs(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
  const auto file = dataDir / "prefs.json";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    err << fmt::format("prefs: no preference file at {} (nothing stored yet)\n", file.string());
    return 0;
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  if (std::filesystem::is_directory(file, ec) || !in || !(text << in.rdbuf())) {
    err << fmt::format("error: {}: cannot be read\n", file.string());
    return 1;
  }
  std::map<std::string, engine::PreferenceStore::Value> values;
  std::vector<std::string> problems;
  if (!text.str().empty() && !engine::PreferenceStore::Decode(text.str(), values, problems)) {
    err << fmt::format("error: {}: not a preference file ({}); left as it is\n", file.string(), problems.at(0));
    return 1;
  }
  // The entries that can be read are shown; each one that cannot is an error line.
  for (const auto& p : problems) err << fmt::format("error: {}: {}; left out\n", file.string(), p);
  for (const auto& [key, value] : values) out << key << "=" << engine::PreferenceStore::FormatValue(value) << "\n";
  if (!problems.empty()) return 1;
  return 0;
}

}  // namespace

int RunCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err) {
  CLI::App cli{"Fortune Run: a fortune-telling runner"};
  cli.require_subcommand(0, 1);
  // Global options work before or after the subcommand: a subcommand passes what it does not
  // know on to here.
  std::string assets;
  cli.add_option("--assets", assets, "assets folder (build list, scenes, prefabs, settings; default: found, see README)");
  bool version = false;
  cli.add_flag("--version", version, "print the version and the commit it was built from");

  // Numbers are taken as text and read below, so a bad one gets a message that names the option.
  RunOptions run;
  std::string frames, seed, at;
  std::string dataDir;
  auto addCommon = [&](CLI::App* c) {
    c->fallthrough();
    c->add_option("--scene", run.scene, "build index or scene file to start with");
    c->add_option("--seed", seed, "seed of the global random generator (a whole number)");
    c->add_option("--data-dir", dataDir, "folder for preferences, save files, log and analytics events");
    c->add_flag("--keep-data", run.keepData, "keep the fresh temporary data folder and print where it is");
    c->add_flag("--wait-lock", run.waitLock, "wait while another fortune-run uses the data folder (default: exit 1)");
    c->add_option("--input,--script", run.inputScript, "scripted input (see docs/headless.md)");
    c->add_flag("--quiet", run.quiet, "no log lines on standard error");
    c->add_flag("--verbose", run.verbose, "the log's information lines on standard error too, not only in its file");
    c->add_flag("--dev", run.developer, "developer keys on (E fills the fortune bar); always on in a debug build");
  };
  auto* play = cli.add_subcommand("play", "play in a window (headless on a fresh data folder when there is no display)");
  addCommon(play);
  play->add_option("--frames", frames, "close the window after N frames");
  play->add_option("--record", run.recordFile, "write the session's input to FILE as an input script (with the seed)");
  auto* autoplay = cli.add_subcommand("autoplay", "run headless at a fixed frame time");
  addCommon(autoplay);
  autoplay->add_option("--frames", frames, "frames to run at 1/60 s (default 600)");
  std::string levelCount;
  LevelRunOptions levels;
  autoplay->add_option("--levels", levelCount, "boot, then play N levels with the autopilot (or the --input script)");
  autoplay->add_flag("--json", levels.json, "with --levels: each level's line as one JSON object");
  auto* shot = cli.add_subcommand("screenshot", "render one frame of a scene at a game time to a PNG, offscreen");
  addCommon(shot);
  ScreenshotRequest shotRequest;
  std::string shotOut;
  shot->add_option("--out", shotOut, "the PNG file to write")->required();
  shot->add_option("--at", at, "game time in seconds of the frame (default 0)");
  shot->add_option("--size", shotRequest.size, "WIDTHxHEIGHT in pixels (default 540x960)");
  auto* check = cli.add_subcommand("check", "load every scene of the build and the settings file; report problems");
  check->fallthrough();
  auto* prefs = cli.add_subcommand("prefs", "print the preference store, key=value sorted by key; changes nothing");
  prefs->fallthrough();
  std::string prefsDir;
  prefs->add_option("--data-dir", prefsDir, "data folder (default: the player's)");
  auto* save = cli.add_subcommand("save", "inspect and edit a typed-store save file: dump FILE | set FILE TYPE ID VALUE | delete FILE TYPE ID");
  save->prefix_command();  // values such as -5 belong to the save tool, not to the parser

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = cli.exit(e, out, err);  // help goes to out, errors to err
    return status == 0 ? 0 : kUsageError;
  }
  if (version) {
    out << fmt::format("fortune-run {} (commit {})\n", Version(), BuildCommit());
    return 0;
  }
  if (assets.empty()) assets = DefaultAssetsFolder().string();
  run.assetsDir = assets;
  try {
    if (!frames.empty()) {
      run.frames = static_cast<int>(ReadWholeNumber("--frames", frames, "a whole number of frames, 0 or more", INT32_MAX));
    }
    if (!seed.empty()) {
      run.seed = ReadWholeNumber("--seed", seed, "a whole number, 0 or more");
      run.seedGiven = true;
    }
    if (!levelCount.empty()) {
      levels.levels = static_cast<int>(ReadWholeNumber("--levels", levelCount, "a whole number of levels, 1 or more", INT32_MAX));
      if (levels.levels < 1) throw UsageError{"--levels: expected a whole number of levels, 1 or more, not '0'"};
    }
    if (!at.empty()) shotRequest.atSeconds = ReadNonNegative("--at", at, "a game time in seconds, 0 or more (a finite number)");
  } catch (const UsageError& e) {
    err << e.message << "\n";
    return kUsageError;
  }
  run.dataDir = dataDir;
  run.progress = true;

  if (*check) return RunCheck(assets, out, err);
  if (*prefs) return PrintPrefs(prefsDir.empty() ? PlayerDataFolder() : std::filesystem::path(prefsDir), out, err);
  if (*save) return SaveToolMain(save->remaining(), out, err);
  if (*autoplay) {
    if (!levelCount.empty() || levels.json) {
      if (!frames.empty() || autoplay->count("--scene") > 0) {
        err << "autoplay: --levels plays from the boot scene on; it takes neither --frames nor --scene\n";
        return kUsageError;
      }
      levels.run = run;
      return RunLevels(levels, out, err);
    }
    return RunHeadless(run, out, err).exitCode;
  }
  if (*shot) {
    shotRequest.run = run;
    shotRequest.out = shotOut;
    return RunScreenshot(shotRequest, out, err);
  }
  // play, also the default
  return RunPlay(run, frames.empty() ? 0 : run.frames, out, err);
}

}  // namespace app
