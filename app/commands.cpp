/*
 * Turns the command line into one call of a tool or a run. DefineCommands binds the options to a
 * CommandLine, the parser fills it, ReadValues converts the texts to numbers and refuses bad
 * combinations, and RunCommand picks the function to call. That order matters: the texts mean
 * nothing until ReadValues has run, and the run options are copied into the level and screenshot
 * requests only at dispatch. Usage mistakes end with status 2, while later failures return the
 * status of the command that was run.
 */
#include "app/commands.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <vector>
#include <system_error>

#include "app/assets_folder.h"
#include "app/check.h"
#include "app/frontend.h"
#include "app/level_run.h"
#include "app/option_values.h"
#include "app/runner.h"
#include "app/version.h"
#include "engine/file_system.h"
#include "engine/prefs.h"
#include "persistence/save_tool.h"

using persistence::SaveToolMain;

namespace app {
namespace {

// Kept apart from 1, which PrintPrefs returns for a file it cannot use, so that a script can tell
// a mistyped command from a failed one.
constexpr int kUsageError = 2;

// A viewer: reads the file itself rather than through the store, which would set a bad file aside.
int PrintPrefs(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  // Tested first because a file given as the data folder would otherwise look like an empty one:
  // prefs.json would not exist below it, and the command would report nothing stored and succeed.
  if (std::filesystem::exists(dataDir, ec) && !std::filesystem::is_directory(dataDir, ec)) {
    err << fmt::format("error: {}: not a folder (--data-dir names the data folder that holds prefs.json)\n",
                       dataDir.string());
    return 1;
  }
  const auto file = dataDir / "prefs.json";
  if (!std::filesystem::exists(file, ec)) {
    err << fmt::format("prefs: no preference file at {} (nothing stored yet)\n", file.string());
    // A player who has stored nothing yet is a normal case, hence the note on err with status 0.
    return 0;
  }
  // What the game would do with a file it cannot use.
  const auto backupNote = [&] {
    auto backup = file;
    // Appends to the whole name, giving prefs.json.bak; replacing the extension would give
    // prefs.bak instead.
    backup += ".bak";
    return std::filesystem::exists(backup, ec) ? fmt::format("; the game would start from the backup {}", backup.string())
                                               : std::string();
  };
  std::string problem;
  const auto text = engine::ReadRegularFile(file, &problem);
  // Two cases share this branch: no text means the read failed and problem says why, while an
  // empty text was read but holds nothing to decode.
  if (!text || text->empty()) {
    err << fmt::format("error: {}: {}{}\n", file.string(), text ? "is empty" : problem, backupNote());
    return 1;
  }
  std::map<std::string, engine::PreferenceStore::Value> values;
  std::vector<std::string> problems;
  // False means that nothing in the text is usable. The message takes the first problem with
  // at(0), so it relies on Decode having added at least one before it returns false.
  if (!engine::PreferenceStore::Decode(*text, values, problems)) {
    err << fmt::format("error: {}: not a preference file ({}); left as it is{}\n", file.string(), problems.at(0),
                       backupNote());
    return 1;
  }
  // The entries that can be read are shown; each one that cannot is an error line.
  for (const auto& p : problems) err << fmt::format("error: {}: {}{}\n", file.string(), p, p.starts_with("/") ? "; left out" : "");
  // The map keeps its keys ordered, which is what makes the output sorted.
  for (const auto& [key, value] : values) out << key << "=" << engine::PreferenceStore::FormatValue(value) << "\n";
  // A partial listing still fails, so a script does not take it for the complete store.
  if (!problems.empty()) return 1;
  return 0;
}

// Everything the command line can say, filled by the parser. Numbers are taken as text and read
// in ReadValues, so that a bad one gets a message that names the option.
struct CommandLine {
  std::string assets;
  bool version = false;
  RunOptions run;
  // Empty stands for "not given" in these texts; RefuseEmptyValues makes that reading unambiguous.
  std::string frames, seed, at, dataDir, levelCount, shotOut, prefsDir;
  LevelRunOptions levels;
  ScreenshotRequest shot;
  // Set by DefineCommands and owned by the CLI::App they were added to, so they are valid only
  // while that object lives. Dereferenced in a condition, each tells whether its subcommand was
  // parsed.
  CLI::App *play = nullptr, *autoplay = nullptr, *screenshot = nullptr, *check = nullptr, *prefs = nullptr,
           *save = nullptr;
};

// Shared by play, autoplay and screenshot, which all write to the same RunOptions. This works
// because at most one subcommand is accepted per command line. An option added here appears in all
// three.
void AddRunOptions(CLI::App& c, CommandLine& line) {
  c.fallthrough();
  RunOptions& run = line.run;
  c.add_option("--scene", run.scene, "build index or scene file to start with");
  c.add_option("--seed", line.seed, "seed of the global random generator (a whole number)");
  c.add_option("--data-dir", line.dataDir, "folder for preferences, save files, log and analytics events");
  c.add_flag("--keep-data", run.keepData, "keep the fresh temporary data folder and print where it is");
  c.add_flag("--wait-lock", run.waitLock, "wait while another fortune-run uses the data folder (default: exit 1)");
  c.add_option("--input,--script", run.inputScript, "scripted input (see docs/headless.md)");
  c.add_flag("--quiet", run.quiet, "errors only on standard error (no warnings)");
  c.add_flag("--verbose", run.verbose, "the log's information lines on standard error too, not only in its file");
  c.add_flag("--dev", run.developer, "developer keys on (E fills the fortune bar); always on in a debug build");
}

void DefineCommands(CLI::App& cli, CommandLine& line) {
  // No subcommand is allowed too, and RunCommand then falls through to play.
  cli.require_subcommand(0, 1);
  // Global options work before or after the subcommand: a subcommand passes what it does not
  // know on to here.
  cli.add_option("--assets", line.assets, "assets folder (build list, scenes, prefabs, settings; default: found, see README)");
  cli.add_flag("--version", line.version, "print the version and the commit it was built from");

  line.play = cli.add_subcommand("play", "play in a window (headless on a fresh data folder when there is no display)");
  AddRunOptions(*line.play, line);
  line.play->add_option("--frames", line.frames, "close the window after N frames");
  line.play->add_option("--record", line.run.recordFile, "write the session's input to FILE as an input script (with the seed)");

  line.autoplay = cli.add_subcommand("autoplay", "run headless at a fixed frame time");
  AddRunOptions(*line.autoplay, line);
  line.autoplay->add_option("--frames", line.frames, "frames to run at 1/60 s (default 600)");
  line.autoplay->add_option("--levels", line.levelCount, "boot, then play N levels with the autopilot (or the --input script)");
  line.autoplay->add_flag("--json", line.levels.json, "with --levels: each level's line as one JSON object");

  line.screenshot = cli.add_subcommand("screenshot", "render one frame of a scene at a game time to a PNG, offscreen");
  AddRunOptions(*line.screenshot, line);
  line.screenshot->add_option("--out", line.shotOut, "the PNG file to write")->required();
  line.screenshot->add_option("--at", line.at, "game time in seconds of the frame (default 0)");
  line.screenshot->add_option("--size", line.shot.size, "WIDTHxHEIGHT in pixels (default 540x960)");

  line.check = cli.add_subcommand("check", "load every scene of the build and the settings file; report problems");
  line.check->fallthrough();
  line.prefs = cli.add_subcommand("prefs", "print the preference store, key=value sorted by key; changes nothing");
  line.prefs->fallthrough();
  // Has its own target instead of line.dataDir, because an empty value here means the player's
  // folder.
  line.prefs->add_option("--data-dir", line.prefsDir, "data folder (default: the player's)");
  line.save = cli.add_subcommand("save", "inspect and edit a typed-store save file: dump FILE | set FILE TYPE ID VALUE | delete FILE TYPE ID");
  line.save->prefix_command();  // values such as -5 belong to the save tool, not to the parser
}

// An option given with an empty value ("--input ''") would otherwise read as not given at all:
// the autopilot would play instead of the script the user meant.
void RefuseEmptyValues(const CLI::App& app) {
  for (const CLI::Option* option : app.get_options()) {
    // An option that was not given is skipped as well: its empty target is the normal state, not a
    // mistake.
    if (option->get_type_size() == 0 || option->count() == 0) continue;  // flags take no value
    for (const std::string& value : option->results()) {
      if (value.empty()) throw UsageError{fmt::format("{}: expected a value, not an empty text", option->get_name())};
    }
  }
  // The empty filter returns the defined subcommands whether used or not, hence the test for the
  // parsed one. The recursion is needed because the run options belong to the subcommand, not to
  // the top level.
  for (const CLI::App* sub : app.get_subcommands({})) {
    if (sub->parsed()) RefuseEmptyValues(*sub);
  }
}

// The values given as text, read strictly, and what goes with what. Throws UsageError.
void ReadValues(const CLI::App& cli, CommandLine& line) {
  // Must come first: the tests below take an empty text as an option left out, so "--frames ''"
  // would otherwise pass silently.
  RefuseEmptyValues(cli);
  RunOptions& run = line.run;
  if (!line.frames.empty()) {
    // The limit of INT32_MAX keeps the cast to int from changing the value.
    run.frames = static_cast<int>(ReadWholeNumber("--frames", line.frames, "a whole number of frames, 0 or more", INT32_MAX));
  }
  if (!line.seed.empty()) {
    run.seed = ReadWholeNumber("--seed", line.seed, "a whole number, 0 or more");
    // Lets a run tell "--seed 0" from no seed at all, which the number alone might not show.
    run.seedGiven = true;
  }
  if (!line.levelCount.empty()) {
    line.levels.levels =
        static_cast<int>(ReadWholeNumber("--levels", line.levelCount, "a whole number of levels, 1 or more", INT32_MAX));
    // The reader accepts 0, so "--levels 0" gets past it and is refused here.
    if (line.levels.levels < 1) throw UsageError{"--levels: expected a whole number of levels, 1 or more, not '0'"};
  }
  if (!line.at.empty()) {
    line.shot.atSeconds = ReadNonNegative("--at", line.at, "a game time in seconds, 0 or more (a finite number)");
    if (line.shot.atSeconds > kMaxScreenshotSeconds) {
      throw UsageError{fmt::format("--at: {} is too late (at most {:.0f} seconds of game time)", line.at, kMaxScreenshotSeconds)};
    }
  }
  if (*line.autoplay) {
    if (line.levels.json && line.levelCount.empty()) {
      throw UsageError{"autoplay: --json needs --levels (it prints each completed level as one JSON object)"};
    }
    // --frames can be judged by its text, but --scene is bound straight to the run options, so the
    // parser is asked whether it was given.
    if (!line.levelCount.empty() && (!line.frames.empty() || line.autoplay->count("--scene") > 0)) {
      throw UsageError{"autoplay: --levels plays from the boot scene on; it takes neither --frames nor --scene"};
    }
  }
  // The search happens only without --assets. A folder named by the user is taken as it is, even
  // if it holds no build list, so that the error is about that folder and not about another one
  // found instead.
  if (line.assets.empty()) line.assets = DefaultAssetsFolder().string();
  run.assetsDir = line.assets;
  run.dataDir = line.dataDir;
  run.progress = true;
}

int RunCommand(CommandLine& line, std::ostream& out, std::ostream& err) {
  if (*line.check) return RunCheck(line.assets, out, err);
  if (*line.prefs) {
    return PrintPrefs(line.prefsDir.empty() ? PlayerDataFolder() : std::filesystem::path(line.prefsDir), out, err);
  }
  if (*line.save) return SaveToolMain(line.save->remaining(), out, err);
  if (*line.autoplay) {
    if (line.levelCount.empty()) return RunHeadless(line.run, out, err).exitCode;
    // Copied here and not earlier, because ReadValues fills line.run after parsing. The screenshot
    // branch below depends on the same order.
    line.levels.run = line.run;
    return RunLevels(line.levels, out, err);
  }
  if (*line.screenshot) {
    line.shot.run = line.run;
    line.shot.out = line.shotOut;
    return RunScreenshot(line.shot, out, err);
  }
  // play, also the default
  return RunPlay(line.run, line.frames.empty() ? 0 : line.run.frames, out, err);
}

}  // namespace

int RunCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err) {
  CLI::App cli{"Fortune Run: a fortune-telling runner"};
  CommandLine line;
  DefineCommands(cli, line);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Asking for help also arrives as a ParseError, with status 0. The parser's various nonzero
    // codes are folded into the one usage status.
    const int status = cli.exit(e, out, err);  // help goes to out, errors to err
    return status == 0 ? 0 : kUsageError;
  }
  // Answered before the values are read, so a malformed number or an absent assets folder cannot
  // get in the way of printing the version.
  if (line.version) {
    out << fmt::format("fortune-run {} (commit {})\n", Version(), BuildCommit());
    return 0;
  }
  try {
    ReadValues(cli, line);
  } catch (const UsageError& e) {
    err << e.message << "\n";
    return kUsageError;
  }
  return RunCommand(line, out, err);
}

}  // namespace app
