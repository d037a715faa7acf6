// The shipped boot scene and services prefab, run with the SDK stand-ins: what reaches the event
// file, in order, and that the attribution token never leaves memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/wiring.h"
#include "engine/engine.h"
#include "platform/sdk/install.h"
#include "tests/support/test_support.h"

using platform::sdk::InstallSdkStandIns;
using platform::sdk::SdkEventLog;

namespace {

// Returns the whole file byte for byte; a file that cannot be opened reads as an empty string.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test a copy of the shipped assets, so a test can replace settings.json without
// touching the source tree. The copy is taken from a relative path, so the tests must start in the
// source folder.
class BootFlowTest : public ::testing::Test {
 protected:
  BootFlowTest() {
    app::RegisterAllTypes();
    std::filesystem::copy("assets", assets, std::filesystem::copy_options::recursive);
    data = temp.Path() / "data";
  }
  // A run of the game from the boot scene, for this many frames.
  void Run(int frames) {
    engine::EngineConfig config;
    config.assetsDir = assets;
    config.dataDir = data;
    engine::Engine eng(config);
    std::string error;
    auto build = engine::BuildList::Load(assets, error);
    // A fatal assertion in a helper returns from the helper alone. The test goes on, with
    // activeScene still -1 and no event log.
    ASSERT_TRUE(build) << error;
    eng.SetBuild(*build);
    // The event log is installed before the boot scene loads, so events sent while the scene
    // starts are recorded too.
    events = InstallSdkStandIns(eng, data);
    ASSERT_TRUE(eng.LoadSceneNow(0));
    for (int i = 0; i < frames; ++i) eng.Frame(1.0f / 60);
    // The engine ends with this function, so the scene index is copied out while it still exists.
    activeScene = eng.ActiveBuildIndex();
  }

  // Must be declared before assets, whose initialiser asks it for the path; members are
  // initialised in order of declaration.
  testing_support::TempDir temp;
  std::filesystem::path assets = temp.Path() / "assets";
  std::filesystem::path data;
  engine::LogCapture log;
  std::shared_ptr<SdkEventLog> events;
  int activeScene = -1;
};

TEST_F(BootFlowTest, TheStartSequenceAndTheFirstLevelStartReachTheEventFileInOrder) {
  // Four frames are enough to leave the boot scene at build index 0 and start the level at index
  // 1.
  Run(4);
  EXPECT_EQ(activeScene, 1);
  EXPECT_EQ(events->Names(), (std::vector<std::string>{"social/init", "game_analytics/init", "publisher/game_start",
                                                       "publisher/debug_overlay_hidden", "publisher/level_start"}));
  const std::string text = ReadText(data / "analytics.jsonl");
  EXPECT_NE(text.find(R"({"sdk":"publisher","event":"level_start","level":1,"attempt":1})"), std::string::npos)
      << text;
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(BootFlowTest, TheAttributionTokenAppearsInNoOutput) {
  const std::string token = "z9y8x7w6v5u4";
  // The unnamed stream closes at the end of the statement, so the settings are complete before the
  // run reads them.
  std::ofstream(assets / "settings.json") << R"({"attributionAppToken":")" << token
                                          << R"(","privacyPolicyUrl":"https://example.com/privacy"})";
  Run(4);
  const auto names = events->Names();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), "publisher/level_start");
  // The token must really have been used: had attribution not started, finding no trace of it
  // would prove nothing.
  EXPECT_NE(std::find(names.begin(), names.end(), "attribution/start"), names.end());
  // Searches each regular file below the data folder, at any depth, so a file added later is
  // covered without a change here.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(ReadText(entry.path()).find(token), std::string::npos) << entry.path();
    }
  }
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
}

}  // namespace
