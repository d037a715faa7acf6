/*
 * Checks how game settings are read from JSON: an absent file quietly gives the defaults, while a
 * bad value, an unknown or repeated key or broken text keeps the defaults and adds one error. Most
 * tests hand text to ParseGameSettings along with the file name that its errors must mention.
 * LoadGameSettings is used where the presence of a real file matters.
 */
#include <gtest/gtest.h>

#include "services/game_settings.h"
#include "tests/support/test_support.h"

using services::GameSettings;
using services::GameSettingsLoad;
using services::LoadGameSettings;
using services::ParseGameSettings;

namespace {

bool AnyErrorContains(const GameSettingsLoad& l, const std::string& part) {
  for (const auto& e : l.errors)
    if (e.find(part) != std::string::npos) return true;
  return false;
}

TEST(GameSettings, AbsentFileGivesTheDefaultsQuietly) {
  testing_support::TempDir dir;
  const auto l = LoadGameSettings(dir.Path() / "settings.json");
  EXPECT_FALSE(l.fileFound);
  EXPECT_TRUE(l.errors.empty());
  EXPECT_TRUE(l.settings.attributionAppToken.empty());
  EXPECT_TRUE(l.settings.privacyPolicyUrl.starts_with("https://"));
}

TEST(GameSettings, ReadsBothKeys) {
  const auto l = ParseGameSettings(R"({"attributionAppToken":"ab12cd34ef56","privacyPolicyUrl":"https://x.org/p"})",
                                   "assets/settings.json");
  EXPECT_TRUE(l.errors.empty());
  EXPECT_EQ(l.settings.attributionAppToken, "ab12cd34ef56");
  EXPECT_EQ(l.settings.privacyPolicyUrl, "https://x.org/p");
}

TEST(GameSettings, BadValuesKeepTheDefaultAndNameTheFileAndKey) {
  struct Case {
    const char* text;
    const char* key;
  };
  // The array and the cut-off text have no key to blame, so those rows look for the file name
  // only. The javascript row needs the j delimiter because its text contains )" and would end a
  // plain raw string early.
  const Case cases[] = {
      {R"({"attributionAppToken":"AB12CD34EF56"})", "/attributionAppToken"},  // capitals
      {R"({"attributionAppToken":"ab12cd34ef5"})", "/attributionAppToken"},   // 11 characters
      {R"({"attributionAppToken":12})", "/attributionAppToken"},
      {R"j({"privacyPolicyUrl":"javascript:alert(1)"})j", "/privacyPolicyUrl"},
      {R"({"privacyPolicyUrl":"https://a b"})", "/privacyPolicyUrl"},
      {R"({"attributionAppTokn":""})", "/attributionAppTokn"},
      {R"([1,2])", "settings.json"},
      {R"({"attributionAppToken": )", "settings.json"},
      // The first of two would be dropped without a word.
      {R"({"privacyPolicyUrl":"https://a.example","privacyPolicyUrl":"https://b.example"})", "/privacyPolicyUrl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto l = ParseGameSettings(c.text, "assets/settings.json");
    ASSERT_EQ(l.errors.size(), 1u);
    EXPECT_TRUE(AnyErrorContains(l, "assets/settings.json"));
    EXPECT_TRUE(AnyErrorContains(l, c.key));
    EXPECT_TRUE(l.settings.attributionAppToken.empty());
    // Compared with a default-built GameSettings, so the test still holds if the default address
    // changes.
    EXPECT_EQ(l.settings.privacyPolicyUrl, GameSettings{}.privacyPolicyUrl);
  }
}

TEST(GameSettings, ARejectedTokenIsNeverQuotedInTheError) {
  const auto l = ParseGameSettings(R"({"attributionAppToken":"secret-token-value"})", "s.json");
  ASSERT_EQ(l.errors.size(), 1u);
  EXPECT_EQ(l.errors[0].find("secret"), std::string::npos);
  // The length may be told: secret-token-value is 6 + 1 + 5 + 1 + 5 = 18 characters.
  EXPECT_NE(l.errors[0].find("18 characters"), std::string::npos);
}

}  // namespace

namespace {
TEST(GameSettings, TheShippedFileLoadsCleanWithTheAttributionSdkOff) {
  // A relative path, so the tests must run from the folder that holds assets.
  const auto l = LoadGameSettings("assets/settings.json");
  EXPECT_TRUE(l.fileFound);
  EXPECT_TRUE(l.errors.empty());
  EXPECT_TRUE(l.settings.attributionAppToken.empty());
}
}  // namespace
