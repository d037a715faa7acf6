#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/device.h"
#include "engine/scene_object.h"
#include "engine/value_codec.h"
#include "platform/sdk/install.h"
#include "platform/sdk/register_types.h"
#include "platform/sdk/sdk_stand_ins.h"
#include "tests/support/test_support.h"

using platform::sdk::AttributionCallbackReceiver;
using platform::sdk::InstallSdkStandIns;
using platform::sdk::RegisterPlatformSdkTypes;
using platform::sdk::SdkEventLog;

using testing_support::EngineTest;

namespace {

// A file that cannot be opened gives an empty list, while a blank or half-written line makes the
// parser throw, so a torn record fails the test instead of being skipped.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<nlohmann::json> out;
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

// Reads the raw bytes, since key order and a leaked token have to be looked for in the text
// itself. Binary mode keeps line endings untranslated.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class SdkStandInTest : public EngineTest {
 protected:
  SdkStandInTest() {
    RegisterPlatformSdkTypes();
    events = InstallSdkStandIns(*engine, data);
  }
  // Looked up through the engine on each call, so after a test replaces the engine this reaches
  // the new engine's SDKs.
  engine::OutsideSdks& Sdks() { return *engine->GetDevices().sdks; }
  std::shared_ptr<SdkEventLog> events;
};

TEST_F(SdkStandInTest, EveryCallIsOneJsonLineInTheDataFolderAndInMemory) {
  engine::PublisherLevelEvent e;
  // Level and attempt differ, so a record that swapped the two would not match.
  e.level = 3;
  e.attempt = 2;
  Sdks().social->Init();
  Sdks().social->ActivateApp();
  Sdks().social->LogAppEvent("level_start", 3.0, {{"level", 3}});
  Sdks().gameAnalytics->Initialize();
  Sdks().gameAnalytics->ProgressionEvent(engine::ProgressionStatus::Complete, "0003");
  Sdks().gameAnalytics->DesignEvent("Restart_0003");
  Sdks().publisher->GameStart();
  Sdks().publisher->HideDebugOverlay();
  Sdks().publisher->LevelStart(e);
  Sdks().publisher->LevelComplete(e);
  Sdks().publisher->LevelFail(e);
  Sdks().publisher->LevelRestart(e);

  // Records are expected in call order. These objects compare by content and ignore the order in
  // which keys were written, which is why the raw text is checked separately below.
  const std::vector<nlohmann::json> expected = {
      {{"sdk", "social"}, {"event", "init"}},
      {{"sdk", "social"}, {"event", "activate_app"}},
      {{"sdk", "social"}, {"event", "app_event"}, {"name", "level_start"}, {"value", 3.0}, {"params", {{"level", 3}}}},
      {{"sdk", "game_analytics"}, {"event", "init"}},
      {{"sdk", "game_analytics"}, {"event", "progression"}, {"status", "complete"}, {"name", "0003"}},
      {{"sdk", "game_analytics"}, {"event", "design"}, {"id", "Restart_0003"}},
      {{"sdk", "publisher"}, {"event", "game_start"}},
      {{"sdk", "publisher"}, {"event", "debug_overlay_hidden"}},
      {{"sdk", "publisher"}, {"event", "level_start"}, {"level", 3}, {"attempt", 2}},
      {{"sdk", "publisher"}, {"event", "level_complete"}, {"level", 3}, {"attempt", 2}},
      {{"sdk", "publisher"}, {"event", "level_fail"}, {"level", 3}, {"attempt", 2}},
      {{"sdk", "publisher"}, {"event", "level_restart"}, {"level", 3}, {"attempt", 2}},
  };
  EXPECT_EQ(ReadLines(data / "analytics.jsonl"), expected);
  // The sizes must agree before the loop indexes both lists.
  ASSERT_EQ(events->Records().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(nlohmann::json(events->Records()[i]), expected[i]) << i;
  // The two keys every reader looks for come first.
  const std::string text = ReadText(data / "analytics.jsonl");
  // The newline sits in an ordinary literal joined to the raw one, because a raw string would hold
  // a backslash and an n instead.
  EXPECT_TRUE(text.starts_with(R"({"sdk":"social","event":"init"})" "\n"));
  EXPECT_NE(text.find(R"({"sdk":"publisher","event":"level_start","level":3,"attempt":2})"), std::string::npos);
}

TEST_F(SdkStandInTest, AttributionRecordsItsConfigurationButNeverTheToken) {
  engine->NewEmptyScene();
  // Twelve characters long: the start record may show that length, as app_token_length 12, but not
  // the text.
  const std::string token = "q7w8e9r0t1y2";
  engine::AttributionConfig config;
  config.appToken = token;
  config.environment = engine::AttributionEnvironment::Production;
  config.allowSuppressLogLevel = true;
  config.logLevel = engine::AttributionLogLevel::Info;
  config.sendInBackground = true;
  // The receiver's object must carry the name the SDK asks for, and it is set up before Start, so
  // the callback_object record precedes the start record.
  auto* holder = Scene().CreateObject(Sdks().attribution->CallbackObjectName());
  Sdks().attribution->AddCallbackComponent(*holder);
  Sdks().attribution->Start(config);

  EXPECT_NE(holder->GetComponent<AttributionCallbackReceiver>(), nullptr);
  const auto lines = ReadLines(data / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (nlohmann::json{{"sdk", "attribution"}, {"event", "callback_object"}, {"name", "AttributionCallbacks"}}));
  EXPECT_EQ(lines[1], (nlohmann::json{{"sdk", "attribution"},
                                      {"event", "start"},
                                      {"app_token_length", 12},
                                      {"environment", "production"},
                                      {"allow_suppress_log_level", true},
                                      {"log_level", "info"},
                                      {"send_in_background", true}}));
  // Searches the whole file and then each captured engine log line, so the token cannot slip out
  // under an unexpected key or in a message.
  EXPECT_EQ(ReadText(data / "analytics.jsonl").find(token), std::string::npos);
  for (const auto& l : log->Lines()) EXPECT_EQ(l.text.find(token), std::string::npos);
}

TEST_F(SdkStandInTest, ALaterRunAppendsToTheEventFile) {
  Sdks().publisher->GameStart();
  // The old engine is destroyed before its successor is built on the same data folder, which
  // leaves the first run's line in the file for the second run to append to.
  engine.reset();
  engine = std::make_unique<engine::Engine>(Config());
  events = InstallSdkStandIns(*engine, data);
  Sdks().publisher->GameStart();
  EXPECT_EQ(ReadLines(data / "analytics.jsonl").size(), 2u);
  EXPECT_EQ(events->Records().size(), 1u);  // memory holds this run only
}

TEST(SdkEventLog, WithoutAWritableFileKeepsRecordsInMemoryAndWarnsOnce) {
  engine::LogCapture capture;
  testing_support::TempDir dir;
  // The temporary stream closes at the end of this statement, leaving a regular file. A path below
  // a regular file cannot be opened, whatever permissions the test runs with.
  std::ofstream(dir.Path() / "blocker") << "a file where a folder should be";
  SdkEventLog events(dir.Path() / "blocker" / "analytics.jsonl");
  events.Add("publisher", "game_start");
  events.Add("publisher", "game_start");
  EXPECT_EQ(events.Names(), (std::vector<std::string>{"publisher/game_start", "publisher/game_start"}));
  // Two records failed to reach the file, yet there is one warning: the failure is reported once
  // per log, not once per record.
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1u);

  // A log built without a path is meant to stay in memory, so it adds no warning and the count
  // remains at the first log's one.
  SdkEventLog memoryOnly;
  memoryOnly.Add("social", "init");
  EXPECT_EQ(memoryOnly.Records().size(), 1u);
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1u);
}

}  // namespace
