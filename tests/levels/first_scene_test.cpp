/*
 * Runs a three-scene build from its boot scene one frame at a time and checks what has happened by
 * each frame: recorded SDK calls, target frame rate and active scene. Cases that need a different
 * boot change the fakes or overwrite an asset file first, since the scene acts on them once
 * loaded. Take() empties the call record, so a later check sees only newer calls.
 */
#include "engine/scene_object.h"
#include "tests/levels/level_fixture.h"

using levels_test::LevelFlowTest;
using Calls = std::vector<std::string>;

namespace {

class BootTest : public LevelFlowTest {
 protected:
  BootTest() { MakeBuild(3); }
};

TEST_F(BootTest, SpreadsItsWorkOverThreeFramesAndStartsTheSdksInOrder) {
  ASSERT_TRUE(engine->LoadSceneNow(0));
  Frames(1);
  EXPECT_TRUE(sdk.calls->calls.empty());
  Frames(1);
  EXPECT_EQ(sdk.calls->Take(), (Calls{"social.init", "game_analytics.init", "publisher.game_start",
                                      "publisher.debug_overlay_hidden"}));
  // Frame two starts the SDKs but leaves the frame rate and scene alone; both change in frame
  // three.
  EXPECT_EQ(engine->GetTime().targetFrameRate, -1);
  EXPECT_EQ(Active(), 0);
  Frames(1);
  EXPECT_EQ(engine->GetTime().targetFrameRate, 60);
  EXPECT_EQ(Active(), 1);
  // The boot scene reported no level start; the level reports its own when it starts.
  EXPECT_TRUE(sdk.calls->calls.empty());
  Frames(1);
  EXPECT_EQ(sdk.calls->Take(), (Calls{"publisher.level_start level=1 attempt=1"}));
}

TEST_F(BootTest, AnInitialisedSocialSdkIsToldTheAppActivated) {
  // Set before Boot(), because the social SDK gets its call in the second frame.
  sdk.social->initialized = true;
  Boot();
  const auto calls = sdk.calls->Take();
  ASSERT_GE(calls.size(), 1u);
  EXPECT_EQ(calls[0], "social.activate_app");
}

TEST_F(BootTest, AttributionStartsLastWithTheTokenAndItsCallbackObject) {
  const std::string token = "k3j4h5g6f7d8";
  WriteAsset("settings.json", R"({"attributionAppToken":")" + token + R"("})");
  ASSERT_TRUE(engine->LoadSceneNow(0));
  // Two frames stop short of the level load, so Scene() below is still the boot scene.
  Frames(2);
  EXPECT_EQ(sdk.calls->Take(), (Calls{"social.init", "game_analytics.init", "publisher.game_start",
                                      "publisher.debug_overlay_hidden",
                                      "attribution.callback_object name=AttributionCallbacks", "attribution.start"}));
  // The start configs are kept apart from the call lines, so the Take() above does not clear them.
  ASSERT_EQ(sdk.calls->attributionStarts.size(), 1u);
  const auto& config = sdk.calls->attributionStarts[0];
  EXPECT_EQ(config.appToken, token);
  EXPECT_EQ(config.environment, engine::AttributionEnvironment::Production);
  EXPECT_TRUE(config.allowSuppressLogLevel);
  EXPECT_EQ(config.logLevel, engine::AttributionLogLevel::Info);
  EXPECT_TRUE(config.sendInBackground);
  EXPECT_NE(Scene().Find("/AttributionCallbacks"), nullptr);
  for (const auto& line : log->Lines()) EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
}

TEST_F(BootTest, AMalformedTokenKeepsTheAttributionSdkOffAndIsNotQuoted) {
  WriteAsset("settings.json", R"({"attributionAppToken":"Not-A-Token-123"})");
  Boot();
  EXPECT_EQ(Active(), 1);
  for (const auto& c : sdk.calls->calls) EXPECT_FALSE(c.starts_with("attribution.")) << c;
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "/attributionAppToken"));
  // Searches for the leading part only, so a shortened quote of the value is caught too.
  for (const auto& line : log->Lines()) EXPECT_EQ(line.text.find("Not-A-Token"), std::string::npos) << line.text;
}

TEST_F(BootTest, WithoutAProgressionTheBootSaysSoAndStays) {
  // Replaces the fixture's boot scene with one whose Services object lacks SceneProgression.
  WriteAsset("scenes/boot.json", R"({"format":1,"name":"Boot","objects":[
    {"name":"Services","components":[{"type":"MonoDI"}]},{"name":"FirstScene","components":[{"type":"FirstScene"}]}]})");
  Boot();
  EXPECT_EQ(Active(), 0);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "FirstScene: no SceneProgression"));
}

}  // namespace
