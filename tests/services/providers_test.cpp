/*
 * Drives analytics providers with level events and compares the exact calls that arrive, in order.
 * The SDK providers send to fakes that leave each call as a line of text in a recorder; Take
 * returns those lines and empties it, which lets a test separate initialisation from events. The
 * logger is checked through the captured log instead.
 */
#include <gtest/gtest.h>

#include <limits>

#include "services/game_analytics_provider.h"
#include "services/logger_analytics.h"
#include "services/vexlo_studio_provider_v2.h"
#include "services/vexlo_studio_provider_v3.h"
#include "tests/services/fake_sdks.h"
#include "tests/support/test_support.h"

using services::FormatLevelNumber;
using services::GameAnalyticsProvider;
using services::LoggerAnalytics;
using services::VexloStudioProviderV2;
using services::VexloStudioProviderV3;

using testing_support::EngineTest;
using Calls = std::vector<std::string>;

namespace {

TEST(FormatLevelNumber, PadsToFourDigitsAfterTheSign) {
  // The width of four counts digits only, so -7 becomes -0007, and longer numbers are not cut. The
  // int32 minimum is included because its magnitude, 2147483648, does not fit in an int32_t and
  // cannot be had by plain negation.
  const std::vector<std::pair<int32_t, std::string>> cases = {
      {0, "0000"},      {7, "0007"},          {12, "0012"},
      {9999, "9999"},   {12345, "12345"},     {-7, "-0007"},
      {-12345, "-12345"}, {std::numeric_limits<int32_t>::min(), "-2147483648"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(FormatLevelNumber(n), text) << n;
}

class ProviderTest : public EngineTest {
 protected:
  // The fakes go in before a test body creates a provider, so calls made by a provider's
  // constructor are recorded too.
  ProviderTest() : sdk(fakes::Install(*engine)) {}
  fakes::Installed sdk;
};

TEST_F(ProviderTest, GameAnalyticsSendsFormattedProgressionsAndRestartAsDesignThenFail) {
  GameAnalyticsProvider p(*engine);
  sdk.calls->Take();  // the SDK initialisation, if this is the first provider of the run
  p.LevelStart(7);
  p.LevelFinish(7);
  p.FailLevel(12345);
  p.Restart(7);
  p.CustomEvent("shop");
  EXPECT_EQ(sdk.calls->Take(), (Calls{"game_analytics.progression status=start name=0007",
                                      "game_analytics.progression status=complete name=0007",
                                      "game_analytics.progression status=fail name=12345",
                                      "game_analytics.design id=Restart_0007",
                                      "game_analytics.progression status=fail name=0007",
                                      "game_analytics.design id=shop"}));
}

TEST_F(ProviderTest, GameAnalyticsIsInitialisedOncePerProcess) {
  // The flag belongs to the process, not to this test's engine, so the outcome depends on whether
  // an earlier test already made such a provider. Reading it first lets the test pass in any order
  // or on its own.
  const bool before = GameAnalyticsProvider::WasInit();
  GameAnalyticsProvider first(*engine);
  GameAnalyticsProvider second(*engine);
  EXPECT_TRUE(GameAnalyticsProvider::WasInit());
  EXPECT_EQ(sdk.calls->Take(), before ? Calls{} : Calls{"game_analytics.init"});
}

TEST_F(ProviderTest, SocialLevelEventsSendSpentCreditsThenTheNamedEvent) {
  VexloStudioProviderV2 p(*engine);
  // Taking here leaves the list empty, so a second social.init from the next provider would show
  // up in the comparison below.
  EXPECT_EQ(sdk.calls->Take(), (Calls{"social.init"}));
  VexloStudioProviderV2 again(*engine);  // the SDK is initialised already
  p.LevelStart(3);
  p.Restart(12);
  p.CustomEvent("x");
  // A level event gives two calls, spent_credits with value 1 first, then the named event with the
  // level as its value. The custom event gives only spent_credits, with its id under param.
  EXPECT_EQ(sdk.calls->Take(), (Calls{
                                   R"(social.app_event name=spent_credits value=1 params={"level":3})",
                                   R"(social.app_event name=level_start value=3 params={"level":3})",
                                   R"(social.app_event name=spent_credits value=1 params={"level":12})",
                                   R"(social.app_event name=level_restart value=12 params={"level":12})",
                                   R"(social.app_event name=spent_credits value=1 params={"param":"x"})",
                               }));
}

TEST_F(ProviderTest, PublisherCustomEventIsADebugEventWithoutData) {
  VexloStudioProviderV3 p(*engine);
  p.CustomEvent("tapped");
  EXPECT_EQ(sdk.calls->Take(), (Calls{"publisher.debug_event message=tapped data={}"}));
}

TEST_F(ProviderTest, LoggerWritesTheFixedTextsAtInformationLevel) {
  LoggerAnalytics p;
  p.LevelStart(7);
  p.LevelFinish(8);
  p.FailLevel(9);
  p.Restart(10);
  p.CustomEvent("id");
  EXPECT_EQ(log->Texts(engine::LogLevel::Info),
            (Calls{"<color=red>LevelStart_7</color>", "<color=red>LevelFinish_8</color>",
                   "<color=red>FailLevel_9</color>", "<color=red>Restart_10</color>", "<color=red>Custom_id</color>"}));
}

}  // namespace
