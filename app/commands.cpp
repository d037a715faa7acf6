#include "app/commands.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdlib>
#include <iostream>

#include "app/check.h"
#include "app/runner.h"
#include "engine/prefs.h"

#if defined(FR_HAS_PERSISTENCE) && __has_include("persistence/save_tool.h")
#include "persistence/save_tool.h"
#define FR_HAS_SAVE_TOOL 1
#endif

namespace app {
namespace {

std::filesystem::path UserDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "fortune-run";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/fortune-run";
  return std::filesystem::current_path() / "fortune-run-data";
}

int PrintPrefs(const std::filesystem::path& dataDir, std::ostream& out) {
  engine::PreferenceStore store(dataDir / "prefs.json", nullptr);
  for (const auto& [key, value] : store.All()) out << key << "=" << engine::PreferenceStore::FormatValue(value) << "\n";
  return 0;
}

}  // namespace

int RunCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err) {
  CLI::App cli{"Fortune Run: a fortune-telling runner"};
  cli.require_subcommand(0, 1);
  std::string assets = "assets";
  cli.add_option("--assets", assets, "assets folder (build list, scenes, prefabs, settings)");

  RunOptions run;
  std::string dataDir;
  auto addRunOptions = [&](CLI::App* c) {
    c->add_option("--frames", run.frames, "frames to run at 1/60 s")->check(CLI::NonNegativeNumber);
    c->add_option("--scene", run.scene, "build index or scene file to start with");
    c->add_option("--seed", run.seed, "seed of the global random generator");
    c->add_option("--data-dir", dataDir, "folder for preferences, save files, log and analytics events");
    c->add_option("--input,--script", run.inputScript, "scripted input (see docs/headless.md)");
    c->add_flag("--quiet", run.quiet, "no log lines on standard error");
  };
  auto* play = cli.add_subcommand("play", "play in a window (headless autoplay until the window exists)");
  addRunOptions(play);
  auto* autoplay = cli.add_subcommand("autoplay", "run headless at a fixed frame time");
  addRunOptions(autoplay);
  auto* check = cli.add_subcommand("check", "load every scene of the build and report problems");
  auto* prefs = cli.add_subcommand("prefs", "print the preference store, key=value sorted by key");
  std::string prefsDir;
  prefs->add_option("--data-dir", prefsDir, "data folder (default: the player's)");
  auto* save = cli.add_subcommand("save", "inspect and edit a typed-store save file: dump FILE | set FILE TYPE ID VALUE | delete FILE TYPE ID");
  save->prefix_command();  // values such as -5 belong to the save tool, not to the parser

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e, out, err);
  }
  run.assetsDir = assets;

  if (*check) return RunCheck(assets, out);
  if (*prefs) return PrintPrefs(prefsDir.empty() ? UserDataDir() : std::filesystem::path(prefsDir), out);
  if (*save) {
#ifdef FR_HAS_SAVE_TOOL
    return SaveToolMain(save->remaining(), out, err);
#else
    err << "save: the typed store is not part of this build\n";
    return 2;
#endif
  }
  if (*autoplay) {
    run.dataDir = dataDir;
    return RunHeadless(run, out).exitCode;
  }
  // play (also the default): the window is not part of this build yet, so run headless on the
  // player's own data folder.
  err << "No window frontend in this build; running headless instead\n";
  run.dataDir = dataDir.empty() ? UserDataDir() : std::filesystem::path(dataDir);
  return RunHeadless(run, out).exitCode;
}

}  // namespace app
