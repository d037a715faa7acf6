// The command line of whole-level runs: report lines, JSON, determinism, exit status, scripts
// (the restart path among them), and check over the shipped build.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/check.h"
#include "app/commands.h"
#include "engine/prefs.h"
#include "engine/value_codec.h"
#include "tests/levels_game/levels_fixture.h"

namespace levels_test {
namespace {

// What one command line run left behind: its exit status and the text of both streams.
struct Run {
  int status;
  std::string out, err;
};

Run Cli(std::vector<std::string> args) {
  // The program name takes the place of argv[0]. It goes in before the pointers are gathered,
  // since inserting moves the strings and would leave earlier pointers dangling.
  args.insert(args.begin(), "fortune-run");
  std::vector<char*> argv;
  // The pointers refer into args, which lives until the function returns, so they stay valid for
  // the whole command.
  for (auto& a : args) argv.push_back(a.data());
  std::ostringstream out, err;
  const int status = app::RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

// Seeds a data folder with saved progress before a run. The folder is made first, and the flush
// puts the values on disk for the session that opens the same folder afterwards.
void Prefs(const std::filesystem::path& dir, int currentScene, int totalFinished) {
  std::filesystem::create_directories(dir);
  engine::PreferenceStore prefs(dir / "prefs.json", nullptr);
  prefs.SetInt("CurrentScene", currentScene);
  prefs.SetInt("TotalFinishedScenes", totalFinished);
  prefs.FlushNow();
}

TEST(LevelsCliTest, TwoRunsWithOneSeedGiveTheSameLinesAndTheSameAnalytics) {
  // Two folders, so the second run starts as fresh as the first; on a shared one it would carry on
  // from the saved progress.
  testing_support::TempDir a, b;
  const auto first = Cli({"autoplay", "--levels", "2", "--seed", "7", "--json", "--quiet", "--data-dir", a.Path().string()});
  const auto second = Cli({"autoplay", "--levels", "2", "--seed", "7", "--json", "--quiet", "--data-dir", b.Path().string()});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, second.out);
  EXPECT_EQ(ReadText(a.Path() / "analytics.jsonl"), ReadText(b.Path() / "analytics.jsonl"));
  const auto lines = Lines(first.out);
  // With --quiet and --json the output is one JSON object per completed level, so lines[1] is
  // level 2.
  ASSERT_EQ(lines.size(), 2u);
  const auto j = nlohmann::json::parse(lines[1]);
  for (const char* key : {"level", "scene", "gems", "gates", "bar", "sentences", "sentences_total", "multiplier", "bonus",
                          "seconds"})
    EXPECT_TRUE(j.contains(key)) << key;
  EXPECT_EQ(j["level"], 2);
  EXPECT_EQ(j["scene"], 2);
  // The bonus is the gems times the card's multiplier: 200 gems with an X3 card would give 600.
  EXPECT_EQ(j["bonus"].get<int>(), j["gems"].get<int>() * j["multiplier"].get<int>());
}

TEST(LevelsCliTest, TheLineNamesEveryFigure) {
  const auto run = Cli({"autoplay", "--levels", "1", "--quiet"});
  ASSERT_EQ(run.status, 0) << run.err;
  // gtest's own regex: std::regex trips a false uninitialised-use warning of g++ 12 under ASan.
  ASSERT_FALSE(run.out.empty());
  // The first newline is also the last character, which proves that exactly one line was printed.
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
  // MatchesRegex has to match the whole string, so the final newline is cut off first. The card
  // pattern has no 7, as the multipliers are 2 to 6 and 8.
  EXPECT_THAT(run.out.substr(0, run.out.size() - 1),
              testing::MatchesRegex("level 1 scene 1: gems [0-9]+, gates 3, bar [0-9][.][0-9][0-9], "
                                    "sentences [0-9]+/[3-6], card X[234568], bonus [0-9]+, "
                                    "[0-9]+[.][0-9] s"));
}

// A script drives any path: here a restart, then the whole level by hand. The restart reaches
// analytics once, with the active scene's build index (3), not the level number (5).
TEST(LevelsCliTest, AScriptRestartsTheLevelAndThenPlaysItThrough) {
  testing_support::TempDir dir;
  // Scene 3 and level number 5 are set apart on purpose: with equal values the events could not
  // show which of the two was sent.
  Prefs(dir.Path(), 3, 5);
  // The script waits between taps so that the menu or scene it needs is up. The drag is held
  // through the 55 second wait, which covers the run, and is released before a card is tapped.
  std::ofstream(dir.Path() / "script.txt") << "wait 1\ntap 270 130   # Play\nwait 2\ntap 55 800    # Retry\n"
                                              "wait 1.5\ntap 270 130   # Play again\ndrag 270 150\nwait 55\nrelease\n"
                                              "wait 1\ntap 270 510   # a card\nwait 5\ntap 270 130   # Next\nwait 2\n"
                                              "tap 270 130\n";
  const auto run = Cli({"autoplay", "--levels", "1", "--quiet", "--data-dir", dir.Path().string(), "--input",
                        (dir.Path() / "script.txt").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // Searching backwards from position 0 can only match at the start, so this checks that the line
  // begins with the prefix.
  EXPECT_EQ(run.out.rfind("level 5 scene 3: ", 0), 0u) << run.out;
  // The engine is gone: the event file is complete.
  std::vector<std::string> publisher;
  for (const auto& l : Lines(ReadText(dir.Path() / "analytics.jsonl"))) {
    const auto j = nlohmann::json::parse(l);
    // Keeps the publisher's events that carry a level; other SDKs and events without a level would
    // upset the exact list below.
    if (j["sdk"] == "publisher" && j.contains("level"))
      publisher.push_back(j["event"].get<std::string>() + " " + std::to_string(j["level"].get<int>()));
  }
  // The last start belongs to the level that Next loaded: completing level 5 raises the number to
  // 6.
  EXPECT_EQ(publisher, (std::vector<std::string>{"level_start 5", "level_restart 3", "level_start 5", "level_complete 5",
                                                 "level_start 6"}));
}

// An unfinished level must give status 1, print no report line and explain itself on the error
// stream. RunLevels is called directly here, so the time limit can be set to 5 seconds of game
// time.
TEST(LevelsCliTest, ALevelNotCompletedFailsTheRunWithTheReason) {
  testing_support::TempDir dir;
  std::ofstream(dir.Path() / "idle.txt") << "wait 1\ntap 270 130\n";
  app::LevelRunOptions options;
  options.run.inputScript = dir.Path() / "idle.txt";
  options.run.quiet = true;
  options.levels = 1;
  options.levelTimeout = 5;
  std::ostringstream out, err;
  EXPECT_EQ(app::RunLevels(options, out, err), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("level 1 (scene 1) was not completed within 5 s of game time (the input script had ended)"),
            std::string::npos)
      << err.str();
  // Paused for good (the HUD's pause button, then nothing): the run still ends.
  std::ofstream(dir.Path() / "paused.txt") << "wait 1\ntap 270 130\nwait 1\ntap 420 840\n";
  // The other options are kept; only the script changes. The limit has to run out during a pause
  // too, or this call would never return.
  options.run.inputScript = dir.Path() / "paused.txt";
  std::ostringstream pausedOut, pausedErr;
  EXPECT_EQ(app::RunLevels(options, pausedOut, pausedErr), 1);
  EXPECT_NE(pausedErr.str().find("was not completed within 5 s of game time (the game stood paused) (the input script "
                                 "had ended)"),
            std::string::npos)
      << pausedErr.str();
  // Status 2 marks arguments that are refused, as against 1 for a run that failed: no levels at
  // all, or a level count together with a frame count.
  EXPECT_EQ(Cli({"autoplay", "--levels", "0"}).status, 2);
  EXPECT_EQ(Cli({"autoplay", "--levels", "2", "--frames", "10"}).status, 2);
}

TEST(LevelsCliTest, CheckIsCleanOnEverySceneOfTheBuild) {
  std::ostringstream out, err;
  EXPECT_EQ(app::RunCheck("assets", out, err), 0) << out.str() << err.str();
  // Seven scenes are the boot scene and the six levels, whose own lines the loop below looks for.
  // Warnings are checked here through the summary text, beside the exit status.
  EXPECT_NE(out.str().find("7 scenes, 0 errors, 0 warnings"), std::string::npos) << out.str() << err.str();
  for (int i = 1; i <= 6; ++i)
    EXPECT_NE(out.str().find("ok assets/scenes/level" + std::to_string(i) + ".json"), std::string::npos) << i;
}

}  // namespace
}  // namespace levels_test
