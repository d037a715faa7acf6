/*
 * Checks that an AnalyticsHandler lets one end-of-level report through to the SDKs, and that the
 * attempt number sent with level events carries on across scenes and engine restarts. A test
 * drives handlers made by NewScene, then compares the lines the fakes recorded in sdk.calls. The
 * guard against a second report belongs to a scene's handler and starts afresh with the next one,
 * while the attempt count lives in the preferences and outlasts both scene and engine.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/prefs.h"
#include "engine/scene_object.h"
#include "services/analytics_handler.h"
#include "services/vexlo_studio_provider_v3.h"
#include "tests/services/fake_sdks.h"
#include "tests/support/test_support.h"

using services::AnalyticsHandler;
using services::VexloStudioProviderV3;

using testing_support::EngineTest;
using Calls = std::vector<std::string>;

namespace {

class AnalyticsHandlerTest : public EngineTest {
 protected:
  // The base class has built the engine by the time this initializer runs, so the fakes are in its
  // devices before a handler exists.
  AnalyticsHandlerTest() : sdk(fakes::Install(*engine)) {}
  // A fresh scene with its own handler, as every level scene has.
  AnalyticsHandler& NewScene() {
    engine->NewEmptyScene("Level");
    return *Scene().CreateObject("Services")->AddComponent<AnalyticsHandler>();
  }
  fakes::Installed sdk;
};

TEST_F(AnalyticsHandlerTest, OnlyTheFirstEndOfLevelReportOfASceneReachesTheProviders) {
  using Op = std::function<void(AnalyticsHandler&)>;
  const Op finish = [](AnalyticsHandler& h) { h.LevelFinish(3); };
  const Op fail = [](AnalyticsHandler& h) { h.LevelFail(3); };
  const Op restart = [](AnalyticsHandler& h) { h.Restart(3); };
  struct Case {
    const char* name;
    std::vector<Op> ops;
    // The line left by the first entry of ops; the entries after it must leave none, whichever
    // kind they are.
    std::string passed;
  };
  const std::vector<Case> cases = {
      {"finish twice", {finish, finish}, "publisher.level_complete level=3 attempt=1"},
      {"fail then restart", {fail, restart}, "publisher.level_fail level=3 attempt=1"},
      {"restart then finish", {restart, finish, fail}, "publisher.level_restart level=3 attempt=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The count outlives the scene. The fail case leaves it at 1, so without this reset the
    // restart case after it would send attempt=2.
    VexloStudioProviderV3::SetAttempt(0);
    AnalyticsHandler& h = NewScene();
    h.LevelStart(3);
    for (const auto& op : c.ops) op(h);
    EXPECT_EQ(sdk.calls->Take(), (Calls{"publisher.level_start level=3 attempt=1", c.passed}));
  }
}

TEST_F(AnalyticsHandlerTest, StartsAreNeverDroppedAndDoNotReopenTheGuard) {
  AnalyticsHandler& h = NewScene();
  h.LevelStart(1);
  h.LevelFinish(1);
  h.LevelStart(2);
  // The finish of level 1 used up this handler's one report, so the restart leaves no line
  // although another start came between.
  h.Restart(2);
  EXPECT_EQ(sdk.calls->Take(), (Calls{"publisher.level_start level=1 attempt=1",
                                      "publisher.level_complete level=1 attempt=1",
                                      "publisher.level_start level=2 attempt=1"}));
}

TEST_F(AnalyticsHandlerTest, AttemptCountsStartsUntilACompletionAcrossScenes) {
  // Start, fail, reload: the new scene's handler lets a report through again and the attempt
  // count goes on from the store.
  NewScene().LevelStart(4);
  {
    // This handler saw no LevelStart, yet its fail report carries attempt=1, which comes from the
    // store. The restart after it is dropped.
    AnalyticsHandler& h = NewScene();
    h.LevelFail(4);
    h.Restart(4);
  }
  NewScene().LevelStart(4);
  EXPECT_EQ(VexloStudioProviderV3::Attempt(), 2);
  // The event goes out with attempt=2, and the count is 0 afterwards, so the start of level 5
  // sends attempt=1 again.
  NewScene().LevelFinish(4);
  EXPECT_EQ(VexloStudioProviderV3::Attempt(), 0);
  NewScene().LevelStart(5);
  EXPECT_EQ(sdk.calls->Take(), (Calls{"publisher.level_start level=4 attempt=1",
                                      "publisher.level_fail level=4 attempt=1",
                                      "publisher.level_start level=4 attempt=2",
                                      "publisher.level_complete level=4 attempt=2",
                                      "publisher.level_start level=5 attempt=1"}));
  EXPECT_EQ(engine->GetPrefs().GetInt("Attempt"), 1);
}

TEST_F(AnalyticsHandlerTest, AttemptSurvivesARestartOfTheProgram) {
  NewScene().LevelStart(1);
  NewScene().LevelStart(1);
  engine.reset();  // flushes the store
  engine = std::make_unique<engine::Engine>(Config());
  // The first fakes went into the old engine's devices, so the new engine needs its own. Their
  // record starts empty, which is why the third start is the one line expected below.
  sdk = fakes::Install(*engine);
  NewScene().LevelStart(1);
  EXPECT_EQ(sdk.calls->Take(), (Calls{"publisher.level_start level=1 attempt=3"}));
}

TEST_F(AnalyticsHandlerTest, PublisherLevelEventsCarryOnlyLevelAndAttempt) {
  AnalyticsHandler& h = NewScene();
  h.LevelStart(9);
  h.LevelFail(9);
  ASSERT_EQ(sdk.calls->levelEvents.size(), 2u);
  for (const auto& e : sdk.calls->levelEvents) {
    EXPECT_EQ(e.level, 9);
    EXPECT_EQ(e.attempt, 1);
    EXPECT_FALSE(e.score.has_value());
    EXPECT_TRUE(e.reward.empty() && e.levelCollections.empty() && e.missionType.empty() && e.missionName.empty());
    EXPECT_TRUE(e.additionalData.empty());
  }
}

TEST_F(AnalyticsHandlerTest, AnEditedHugeAttemptCountStopsInsteadOfWrapping) {
  // One more start would need 2147483648, which int32_t cannot hold, so the count has to stay at
  // 2147483647.
  VexloStudioProviderV3::SetAttempt(std::numeric_limits<int32_t>::max());
  NewScene().LevelStart(1);
  EXPECT_EQ(VexloStudioProviderV3::Attempt(), std::numeric_limits<int32_t>::max());
}

}  // namespace
