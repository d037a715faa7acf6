// A data folder whose files cannot be written (read-only, full): the run says so once, plays
// on, and a headless run ends with exit code 1 and the reason on standard error.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/commands.h"
#include "app/frontend.h"
#include "app/runner.h"
#include "engine/engine.h"
#include "engine/gui/gui.h"
#include "engine/prefs.h"
#include "engine/log.h"
#include "tests/support/test_support.h"

namespace {

TEST(DataFolderTest, AnUnwritableDataFolderIsSaidOnceAndFailsTheHeadlessRun) {
  testing_support::TempDir dir;
  // Tests may run as root, whom permissions do not stop. Folders (not empty, so they cannot be
  // removed) where the log and the preference store's temporary file would go stop anyone.
  const auto data = dir.Path() / "data";
  for (const char* blocked : {"fortune-run.log", "prefs.json.tmp"}) {
    std::filesystem::create_directories(data / blocked);
    std::ofstream(data / blocked / "keep") << "x";
  }
  const std::string dataArg = data.string();
  const char* argv[] = {"fortune-run", "autoplay", "--frames", "120", "--quiet", "--data-dir", dataArg.c_str()};
  std::ostringstream out, err;
  engine::LogCapture log;
  const int code = app::RunCommandLine(7, const_cast<char**>(argv), out, err);
  EXPECT_EQ(code, 1) << out.str() << err.str();
  EXPECT_NE(out.str().find("Ran 120 frames"), std::string::npos) << "the run went on: " << out.str();
  EXPECT_NE(err.str().find("could not be written: the log file could not be opened; preferences: could not write"),
            std::string::npos)
      << err.str();
  size_t prefsWarnings = 0;
  for (const auto& w : log.Texts(engine::LogLevel::Warning)) prefsWarnings += w.find("Preferences: could not write") == 0;
  EXPECT_EQ(prefsWarnings, 1u) << "once, not every frame";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Log: could not open"));
}

// Every run that cannot save its progress says so and fails, a run of levels, the headless
// play and a screenshot included, not only a run of frames.
TEST(DataFolderTest, EveryHeadlessRunFailsWhenItsProgressCannotBeSaved) {
  testing_support::TempDir shots;
  const std::string shot = (shots.Path() / "shot.png").string();
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"autoplay", "--levels", "1"}, std::vector<std::string>{"play", "--frames", "2"},
        std::vector<std::string>{"screenshot", "--scene", "1", "--at", "1", "--size", "30x40", "--out", shot}}) {
    testing_support::TempDir dir;
    const auto data = dir.Path() / "data";
    std::filesystem::create_directories(data / "prefs.json.tmp");
    std::ofstream(data / "prefs.json.tmp" / "keep") << "x";
    std::vector<std::string> args = {"fortune-run"};
    args.insert(args.end(), command.begin(), command.end());
    for (const char* a : {"--quiet", "--data-dir"}) args.push_back(a);
    args.push_back(data.string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    const int code = app::RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    if (err.str().find("no renderer") != std::string::npos) continue;  // built without the window frontend
    EXPECT_EQ(code, 1) << command[0] << "\n" << out.str() << err.str();
    EXPECT_NE(err.str().find("could not be written: preferences: could not write"), std::string::npos) << err.str();
  }
}

// In a window the player is told, on the screen, for as long as the writes fail.
TEST(DataFolderTest, AWindowShowsThatTheProgressIsNotBeingSaved) {
  testing_support::TempDir dir;
  const auto data = dir.Path() / "data";
  std::filesystem::create_directories(data / "prefs.json.tmp");
  std::ofstream(data / "prefs.json.tmp" / "keep") << "x";
  app::RunOptions run;
  run.quiet = true;
  std::ostringstream err;
  auto eng = app::StartSession(run, data, err);
  ASSERT_TRUE(eng) << err.str();
  const auto labels = [&] {
    eng->Frame(1.0f / 60);
    app::ShowUnsavedWarning(*eng);
    std::string all;
    for (const auto& l : engine::GuiSystem::Of(*eng)->Labels()) all += l.text + "\n";
    return all;
  };
  EXPECT_EQ(labels().find("not being saved"), std::string::npos) << "nothing failed yet";
  eng->GetPrefs().SetInt("PlayerMoney", 5);
  EXPECT_FALSE(eng->GetPrefs().FlushNow());
  EXPECT_NE(labels().find("Progress is not being saved"), std::string::npos);
  std::filesystem::remove_all(data / "prefs.json.tmp");
  EXPECT_TRUE(eng->GetPrefs().FlushNow());
  EXPECT_EQ(labels().find("not being saved"), std::string::npos) << "gone once writing works again";
}

}  // namespace
