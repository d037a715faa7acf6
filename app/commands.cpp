#include "app/commands.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdlib>
#include <iostream>

#include "app/check.h"
#include "app/frontend.h"
#include "app/runner.h"
#include "engine/prefs.h"

#if defined(FR_HAS_PERSISTENCE) && __has_include("persistence/save_tool.h")
#include "persistence/save_tool.h"
#define FR_HAS_SAVE_TOOL 1
#endif

namespace app {
namespace {

int PrintPrefs(const std::filesystem::path& dataDir, std::ostream& out) {
  // Viewing changes nothing: a bad file is reported, not set aside.
  engine::PreferenceStore store(dataDir / "prefs.json", nullptr, engine::PreferenceStore::Mode::ReadOnly);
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
  auto* play = cli.add_subcommand("play", "play in a window (headless when there is no display)");
  addRunOptions(play);
  auto* autoplay = cli.add_subcommand("autoplay", "run headless at a fixed frame time");
  addRunOptions(autoplay);
  auto* shot = cli.add_subcommand("screenshot", "render one frame of a scene at a game time to a PNG, offscreen");
  ScreenshotRequest shotRequest;
  std::string shotOut;
  shot->add_option("--out", shotOut, "the PNG file to write")->required();
  shot->add_option("--scene", run.scene, "build index or scene file");
  shot->add_option("--at", shotRequest.atSeconds, "game time in seconds of the frame")->check(CLI::NonNegativeNumber);
  shot->add_option("--size", shotRequest.size, "WIDTHxHEIGHT in pixels (default 540x960)");
  shot->add_option("--seed", run.seed, "seed of the global random generator");
  shot->add_option("--data-dir", dataDir, "data folder (default: a fresh temporary one)");
  shot->add_option("--input,--script", run.inputScript, "scripted input (see docs/headless.md)");
  shot->add_flag("--quiet", run.quiet, "no log lines on standard error");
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
  if (*prefs) return PrintPrefs(prefsDir.empty() ? PlayerDataFolder() : std::filesystem::path(prefsDir), out);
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
  if (*shot) {
    shotRequest.run = run;
    shotRequest.run.dataDir = dataDir;
    shotRequest.out = shotOut;
    return RunScreenshot(shotRequest, out, err);
  }
  // play, also the default
  run.dataDir = dataDir;
  const bool framesGiven = play->count("--frames") > 0;
  return RunPlay(run, framesGiven ? run.frames : 0, out, err);
}

}  // namespace app
