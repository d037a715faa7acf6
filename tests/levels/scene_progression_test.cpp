/*
 * Drives the level flow through the fixture and checks where it lands: the active build index, the
 * stored CurrentScene and TotalFinishedScenes, and the publisher's level events. A test makes its
 * build first, then either boots from scene 0, which repairs the stored level, or sets the
 * preferences and loads a level directly, which leaves them as set. Complete and Reload then run
 * the frames that the next scene needs to start. LevelReports takes the calls gathered so far, so
 * a second call lists only newer events.
 */
#include <set>

#include "engine/prefs.h"
#include "tests/levels/level_fixture.h"

using services::AnalyticsHandler;

using levels_test::LevelFlowTest;
using Calls = std::vector<std::string>;

namespace {

TEST_F(LevelFlowTest, FreshInstallPlaysInBuildOrderThenPicksAmongAllButTheFirstLevel) {
  MakeBuild(6);
  Boot();
  EXPECT_EQ(Active(), 1);
  Complete();
  EXPECT_EQ(Active(), 2);
  EXPECT_EQ(LevelNumber(), 2);
  EXPECT_EQ(CurrentScene(), 2);
  Complete();
  Complete();
  Complete();
  EXPECT_EQ(Active(), 5);
  EXPECT_EQ(CurrentScene(), 5);
  EXPECT_EQ(LevelReports(), (Calls{"publisher.level_start level=1 attempt=1", "publisher.level_complete level=1 attempt=1",
                                   "publisher.level_start level=2 attempt=1", "publisher.level_complete level=2 attempt=1",
                                   "publisher.level_start level=3 attempt=1", "publisher.level_complete level=3 attempt=1",
                                   "publisher.level_start level=4 attempt=1", "publisher.level_complete level=4 attempt=1",
                                   "publisher.level_start level=5 attempt=1"}));

  std::set<int> picked;
  // Four completions brought the level number from 1 to 5, so forty more bring it to 45. That many
  // picks also make it very unlikely that one of the four allowed scenes never comes up.
  for (int i = 0; i < 40; ++i) {
    Complete();
    picked.insert(Active());
    // Six scenes have indices 0 to 5, so 6 is one past the last.
    ASSERT_EQ(CurrentScene(), 6) << "the random pick leaves the stored level past the end";
  }
  EXPECT_EQ(picked, (std::set<int>{2, 3, 4, 5}));
  EXPECT_EQ(LevelNumber(), 45);
}

TEST_F(LevelFlowTest, ReloadAfterARandomPickLoadsTheLastLevelAndTheNextCompletionPicksAgain) {
  MakeBuild(6);
  engine->GetPrefs().SetInt("CurrentScene", 6);
  engine->GetPrefs().SetInt("TotalFinishedScenes", 9);
  // Loading scene 3 directly skips the boot scene, which would have pulled the stored 6 back to 5.
  ASSERT_TRUE(engine->LoadSceneNow(3));  // a randomly picked level
  Frames(1);
  // Called only to drop the start event of the load above, so the next check sees the reload
  // alone.
  LevelReports();
  Reload();
  // Reload goes by the stored level, not the active scene: 6 is held to the last index, so scene 3
  // gives way to 5.
  EXPECT_EQ(Active(), 5);
  EXPECT_EQ(CurrentScene(), 5);
  EXPECT_EQ(LevelReports(), (Calls{"publisher.level_restart level=9 attempt=1", "publisher.level_start level=9 attempt=2"}));
  Complete();
  EXPECT_EQ(CurrentScene(), 6);
  EXPECT_GE(Active(), 2);
  EXPECT_LE(Active(), 5);
}

TEST_F(LevelFlowTest, BootRepairsTheStoredLevel) {
  struct Case {
    std::optional<int> stored;
    int loaded;
  };
  // With six scenes the valid levels are 1 to 5: 6 and 40 come down to 5, 0 and -3 go up to 1, and
  // an absent key reads as 1.
  const Case cases[] = {{std::nullopt, 1}, {3, 3}, {5, 5}, {6, 5}, {40, 5}, {0, 1}, {-3, 1}};
  MakeBuild(6);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    if (c.stored) engine->GetPrefs().SetInt("CurrentScene", *c.stored);
    else engine->GetPrefs().DeleteKey("CurrentScene");
    Boot();
    EXPECT_EQ(Active(), c.loaded);
    EXPECT_EQ(CurrentScene(), c.loaded);
  }
}

TEST_F(LevelFlowTest, CompletingAReplayedEarlierSceneNeverLowersTheStoredLevel) {
  MakeBuild(6);
  engine->GetPrefs().SetInt("CurrentScene", 4);
  ASSERT_TRUE(engine->LoadSceneNow(2));
  Frames(1);
  Complete();
  // Finishing scene 2 would lead to 3, but the stored 4 is higher, so it stays and is also the
  // scene loaded.
  EXPECT_EQ(CurrentScene(), 4);
  EXPECT_EQ(Active(), 4);
}

TEST_F(LevelFlowTest, PastTheEndWithoutTheRandomPickLoadsTheLastLevel) {
  MakeBuild(6);
  engine->GetPrefs().SetInt("CurrentScene", 5);
  ASSERT_TRUE(engine->LoadSceneNow(5));
  Frames(1);
  Complete(false);
  EXPECT_EQ(Active(), 5);
  // The stored level still moves past the end; only the scene to load is held to 5.
  EXPECT_EQ(CurrentScene(), 6);
}

TEST_F(LevelFlowTest, ReloadReportsTheRestartUnlessTheSceneAlreadyReportedItsEnd) {
  MakeBuild(6);
  engine->GetPrefs().SetInt("CurrentScene", 3);
  // Level number 4 differs from scene 3, so the events below show which of the two is reported.
  engine->GetPrefs().SetInt("TotalFinishedScenes", 4);
  Boot();
  Reload();
  EXPECT_EQ(Active(), 3);
  EXPECT_EQ(LevelReports(), (Calls{"publisher.level_start level=4 attempt=1", "publisher.level_restart level=4 attempt=1",
                                   "publisher.level_start level=4 attempt=2"}));

  // A lost level reported its fail; the replay's restart is dropped, its start still goes out.
  Scene().FindFirst<AnalyticsHandler>()->LevelFail(4);
  Reload();
  EXPECT_EQ(LevelReports(), (Calls{"publisher.level_fail level=4 attempt=2", "publisher.level_start level=4 attempt=3"}));
}

TEST_F(LevelFlowTest, WithoutAnAnalyticsHandlerTheProgressStillMovesOnAndTheLossIsLogged) {
  MakeBuild(3);
  // Replaces the level 1 file that MakeBuild wrote; level 2 keeps its full services object.
  WriteAsset("scenes/level1.json", R"({"format":1,"name":"Bare","objects":[{"name":"Services","components":[
    {"type":"MonoDI"},{"type":"SceneProgression"}]}]})");
  ASSERT_TRUE(engine->LoadSceneNow(1));
  Frames(1);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "SceneProgression.OnSyncAfterStart: no AnalyticsHandler"));
  Complete();
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "SceneProgression.LoadNextScene: no AnalyticsHandler"));
  EXPECT_EQ(Active(), 2);
  EXPECT_EQ(LevelNumber(), 2);
}

TEST_F(LevelFlowTest, TheLevelNumberStopsAtItsLargestValueInsteadOfWrapping) {
  MakeBuild(3);
  engine->GetPrefs().SetInt("TotalFinishedScenes", std::numeric_limits<int32_t>::max());
  ASSERT_TRUE(engine->LoadSceneNow(1));
  Frames(1);
  Complete();
  EXPECT_EQ(LevelNumber(), std::numeric_limits<int32_t>::max());
}

}  // namespace
