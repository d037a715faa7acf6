// The end-of-level flow: the payout and the views after the delay, the failure report, one
// result per scene, and the labels and the money panel that follow the level.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/prefs.h"
#include "tests/ui/level_ui_fixture.h"
#include "ui/finish_level_handler.h"
#include "ui/finish_view.h"
#include "ui/start_menu.h"

using ui::FinishLevelHandler;
using ui::FinishView;
using ui::StartMenu;

namespace ui_test {
namespace {

using Finish = FinishLevelHandler::FinishSignal;

// Shown() is asked about the View child under each branch, so these paths stop there. Labels and
// buttons are reached by appending to them, for example "/Earn" or "/Collect".
constexpr const char* kSuccess = "/Canvas/Finish/Success/View";
constexpr const char* kFail = "/Canvas/Finish/Fail/View";

class FinishFlowTest : public LevelUiTest {
 protected:
  // The overrides go into the finish prefab alone; the money panel is loaded as shipped. One frame
  // lets the components start, and the calls recorded up to then are thrown away, so a test sees
  // only what its own signals cause.
  void Load(const std::string& finishOverrides = "[]") {
    LoadLevel("[" + Prefab("ui_finish", finishOverrides) + "," + Prefab("ui_money_panel") + "]");
    Frames(1);
    sdk.calls->Take();
  }
  static Finish Result(bool win, int points, bool show) {
    Finish f;
    f.IsWin = win;
    f.AmountOfPoints = points;
    f.ShowPoints = show;
    return f;
  }
  // Reading drains the recorder: calls of other kinds are dropped along with the failures
  // returned, so a test that needs both must call Take() itself and sort through the list.
  std::vector<std::string> FailReports() {
    std::vector<std::string> out;
    for (const std::string& c : sdk.calls->Take())
      if (c.starts_with("publisher.level_fail")) out.push_back(c);
    return out;
  }
};

// `paid` is kept apart from `points` and `showPoints` so that a row can state that hiding the
// points does not change the payout.
struct WinCase {
  const char* name;
  int points;
  bool showPoints;
  int paid;
};

class FinishWinTest : public FinishFlowTest, public testing::WithParamInterface<WinCase> {};

TEST_P(FinishWinTest, PaysOutAndShowsTheSuccessViewAfterTheDelay) {
  const WinCase& c = GetParam();
  // A starting balance of 100 tells a payout that adds to the money from one that overwrites it:
  // 20 points must give 120.
  engine->GetPrefs().SetInt("PlayerMoney", 100);
  Load();
  Bus().Fire(Result(true, c.points, c.showPoints));

  // Seconds() runs one frame more than asked: 1.9 s is 115 frames, about 1.92 s. The 0.1 s below
  // adds 7, making 122 frames or about 2.03 s, so the view has to appear between those two points.
  Seconds(1.9f);
  EXPECT_EQ(Money(), 100) << "nothing is paid before the view shows";
  EXPECT_FALSE(Shown(kSuccess));

  Seconds(0.1f);
  EXPECT_EQ(Money(), 100 + c.paid);
  EXPECT_TRUE(Shown(kSuccess));
  EXPECT_FALSE(Shown(kFail));
  // Only the Earn group follows ShowPoints. The amount inside it is filled in either way, so the
  // PointsHidden row still expects "$20" in a label nobody sees.
  EXPECT_EQ(Shown(std::string(kSuccess) + "/Earn"), c.showPoints);
  EXPECT_EQ(TextOf(std::string(kSuccess) + "/Earn/Amount"), fmt::format("${}", c.points));
  EXPECT_EQ(TextOf(std::string(kSuccess) + "/Level"), "Level 1");
  EXPECT_TRUE(FailReports().empty()) << "a win is reported when the player moves on";
}

// PointsHidden pays 20 without showing it, and NoPoints shows "$0" and leaves the balance at 100.
INSTANTIATE_TEST_SUITE_P(Wins, FinishWinTest,
                         testing::Values(WinCase{"PointsShown", 20, true, 20}, WinCase{"PointsHidden", 20, false, 20},
                                         WinCase{"NoPoints", 0, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FinishFlowTest, ALossReportsTheLevelAndPaysNothing) {
  // The stored number differs from the build index, which is 1 here, so the report and the label
  // can only get their 3 from the prefs.
  engine->GetPrefs().SetInt("TotalFinishedScenes", 3);
  Load();
  // Points and ShowPoints are set on purpose: a loss must ignore both, leaving the money at 0 and
  // the Earn group hidden.
  Bus().Fire(Result(false, 20, true));
  Seconds(1.9f);
  EXPECT_TRUE(FailReports().empty());
  Seconds(0.1f);
  EXPECT_EQ(FailReports(), (std::vector<std::string>{"publisher.level_fail level=3 attempt=1"}));
  EXPECT_EQ(Money(), 0);
  EXPECT_TRUE(Shown(kFail));
  EXPECT_FALSE(Shown(kSuccess));
  EXPECT_FALSE(Shown(std::string(kFail) + "/Earn"));
  EXPECT_EQ(TextOf(std::string(kFail) + "/Level"), "Level 3");
}

// The two delays differ from each other and from the prefab's own, so a swapped or ignored setting
// fails. For the win, 25 frames (0.42 s) pass before the first check and 32 (0.53 s) before the
// second; for the loss, 175 and 182.
TEST_F(FinishFlowTest, EachResultWaitsItsOwnDelay) {
  struct Case {
    bool win;
    float delay;
    const char* view;
  };
  const Case cases[] = {{true, 0.5f, kSuccess}, {false, 3.0f, kFail}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.win ? "win" : "loss");
    // Loading again inside the loop gives the second case a fresh scene. In the same scene its
    // result would be dropped as a second one.
    Load(R"([{"object":".","components":[{"type":"FinishLevelHandler",
        "settings":{"_delayOnWin":0.5,"_delayOnLose":3.0}}]}])");
    Bus().Fire(Result(c.win, 20, true));
    Seconds(c.delay - 0.1f);
    EXPECT_FALSE(Shown(c.view));
    Seconds(0.1f);
    EXPECT_TRUE(Shown(c.view));
  }
}

TEST_F(FinishFlowTest, ASecondResultIsDroppedWithAWarning) {
  Load();
  Bus().Fire(Result(true, 20, true));
  Seconds(1.0f);
  Bus().Fire(Result(false, 5, false));  // during the first one's delay
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Ignore second time call"));
  // With the first second this makes about 4 s, long enough for the first result to finish and for
  // a wrongly accepted second one to show itself too.
  Seconds(3.0f);
  EXPECT_EQ(Money(), 20);
  EXPECT_TRUE(Shown(kSuccess));
  EXPECT_FALSE(Shown(kFail));
  EXPECT_TRUE(FailReports().empty());

  // Clearing the log lets the last check compare the whole list, which proves that the late result
  // warns exactly once and causes no other warning.
  log->Clear();
  Bus().Fire(Result(true, 20, true));  // after the view showed
  Seconds(3.0f);
  EXPECT_EQ(Money(), 20) << "no second payout";
  EXPECT_EQ(log->Texts(engine::LogLevel::Warning), (std::vector<std::string>{"Ignore second time call"}));
}

// Build indices 1 and 2 hold the same level file, so the index and the saved number are what show
// the move. The completion is reported with the number just played, 1, though the saved one is
// already 2.
TEST_F(FinishFlowTest, CollectOnTheSuccessViewGoesToTheNextLevel) {
  Load();
  Bus().Fire(Result(true, 20, true));
  Seconds(2.0f);
  Get<engine::Button>(std::string(kSuccess) + "/Collect").Click();
  Frames(2);
  EXPECT_EQ(engine->ActiveBuildIndex(), 2);
  EXPECT_EQ(engine->GetPrefs().GetInt("TotalFinishedScenes", 1), 2);
  const auto calls = sdk.calls->Take();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "publisher.level_complete level=1 attempt=1"), calls.end());
}

TEST_F(FinishFlowTest, RetryOnTheFailureViewReloadsTheSavedLevel) {
  Load();
  Bus().Fire(Result(false, 0, false));
  Seconds(2.0f);
  // Drops the failure report, leaving only calls made by the click and the reload for the loop
  // below.
  sdk.calls->Take();
  Get<engine::Button>(std::string(kFail) + "/Collect").Click();
  Frames(2);
  EXPECT_EQ(engine->ActiveBuildIndex(), 1);
  EXPECT_EQ(engine->GetPrefs().GetInt("TotalFinishedScenes", 1), 1);
  // The failure already used the scene's one end-of-level report, so the restart is not sent.
  for (const std::string& c : sdk.calls->Take()) EXPECT_FALSE(c.starts_with("publisher.level_restart")) << c;
  EXPECT_FALSE(Shown(kFail)) << "a fresh scene, a fresh hidden view";
}

// The panel is checked right after each Fire with no frame in between, so it must switch inside
// the signal handler and not in a later update.
TEST_F(FinishFlowTest, TheMoneyPanelShowsOnlyWhileTheLevelIsPlayed) {
  engine->GetPrefs().SetInt("PlayerMoney", 1234);
  Load();
  EXPECT_FALSE(Shown("/Canvas/MoneyPanel/Panel"));
  Bus().Fire(StartMenu::OnStartLevel{});
  EXPECT_TRUE(Shown("/Canvas/MoneyPanel/Panel"));
  EXPECT_EQ(TextOf("/Canvas/MoneyPanel/Panel/Amount"), "1234");
  Bus().Fire(Result(false, 0, false));
  EXPECT_FALSE(Shown("/Canvas/MoneyPanel/Panel")) << "hidden at once, whatever the result";
  Seconds(2.0f);
  EXPECT_EQ(TextOf("/Canvas/MoneyPanel/Panel/Amount"), "1234") << "the label is not refreshed";
}

// With `storeLevel` false the prefs key stays absent, and the label has to fall back to level 1.
struct LevelLabelCase {
  const char* name;
  bool storeLevel;
  bool usePrefix;
  const char* text;
};

class LevelTextTest : public LevelUiTest, public testing::WithParamInterface<LevelLabelCase> {};

TEST_P(LevelTextTest, ShowsTheLevelNumber) {
  const LevelLabelCase& c = GetParam();
  if (c.storeLevel) engine->GetPrefs().SetInt("TotalFinishedScenes", 3);
  // The doubled braces are fmt escapes for literal JSON braces. The bool prints as true or false,
  // which is also valid JSON.
  LoadLevel("[" + Prefab("ui_level_text", fmt::format(R"([{{"object":".","components":[
      {{"type":"LevelText","settings":{{"_usePrefix":{}}}}}]}}])", c.usePrefix)) + "]");
  Frames(1);
  EXPECT_EQ(TextOf("/Canvas/LevelText"), c.text);
}

INSTANTIATE_TEST_SUITE_P(Labels, LevelTextTest,
                         testing::Values(LevelLabelCase{"FreshInstall", false, true, "LEVEL 1"},
                                         LevelLabelCase{"Prefixed", true, true, "LEVEL 3"},
                                         LevelLabelCase{"Plain", true, false, "3"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only _view is set, and Show is called directly without the handler, its signal or its delay.
// Missing labels must be skipped without logging an error.
TEST_F(LevelUiTest, AFinishViewWithoutOptionalLabelsStillShows) {
  LoadLevel(R"([{"name":"Bare","components":[{"type":"FinishView","settings":{"_view":"/Canvas/Bare/View"}}],
                 "children":[{"name":"View"}]}])");
  Frames(1);
  EXPECT_FALSE(Shown("/Canvas/Bare/View"));
  log->Clear();
  Get<FinishView>("/Canvas/Bare").Show(true, 20);
  EXPECT_TRUE(Shown("/Canvas/Bare/View"));
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
}

// Prefabs are added to a level that is already running, and the earlier ones stay on the canvas
// while the later ones come in.
TEST_F(LevelUiTest, FinishPrefabsInstantiateCleanly) {
  LoadLevel("[]");
  Frames(1);
  for (const char* name : {"ui_finish", "ui_level_text", "ui_money_text", "ui_money_panel"})
    ExpectPrefabInstantiatesCleanly(name);
}

}  // namespace
}  // namespace ui_test
