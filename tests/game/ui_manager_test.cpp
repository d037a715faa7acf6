// The game state and the screens: a reaction per change, polled at the manager's frame hook.
#include "game/ui_manager.h"

#include "game/fortune_manager.h"

#include "engine/prefs.h"
#include "tests/game/game_fixture.h"

using game::UIManager;

namespace game_test {
namespace {

using State = UIManager::GameState;

// Services, and the manager with its four screens; the menu is saved active, the rest hidden.
constexpr const char* kScreens = R"([
  {"name":"Services","components":[{"type":"MonoDI"},{"type":"AnalyticsHandler"},{"type":"SceneProgression"}]},
  {"name":"Manager","components":[{"type":"UIManager","settings":{
     "mainMenuScreen":"/Menu","hudScreen":"/Hud","levelCompleteScreen":"/Complete","levelLoseScreen":"/Lose"}}]},
  {"name":"Menu"},
  {"name":"Hud","active":false},
  {"name":"Complete","active":false},
  {"name":"Lose","active":false}
])";

// Tests write the static state directly, run frames so that the manager polls it, and compare the
// screens that are then shown.
class UIManagerTest : public GameTest {
 protected:
  void SetUp() override {
    UIManager::currentState = State::LevelFailed;  // whatever the previous scene left
    // The load comes after the stale value is written, so the None that the first test expects can
    // only come from creating the manager.
    LoadLevel(kScreens);
  }
  // Joins the names of the shown screens with single spaces, in the fixed order of the list below
  // and not in the order they were shown. With the menu and the lose screen up it gives "Menu
  // Lose"; with nothing up it gives an empty string.
  std::string Screens() {
    std::string s;
    for (const char* name : {"Menu", "Hud", "Complete", "Lose"})
      if (Shown(std::string("/") + name)) s += s.empty() ? name : std::string(" ") + name;
    return s;
  }
};

TEST_F(UIManagerTest, CreationResetsTheStateAndTheSavedScreensShow) {
  EXPECT_EQ(UIManager::currentState, State::None);
  // Three polls of an unchanged None must leave the saved screens as they are.
  Frames(3);
  EXPECT_EQ(Screens(), "Menu");
}

TEST_F(UIManagerTest, ReactionsPerNewValue) {
  struct Case {
    State state;
    std::string screens;
  };
  // PreGame and None expect "Menu" because that is what the scene was saved with: neither value
  // switches a screen.
  const Case cases[] = {
      {State::Menu, "Menu"},
      {State::Game, "Hud"},
      {State::LevelFailed, "Menu Lose"},  // the lose screen leaves the menu as it is
      {State::PreGame, "Menu"},
      {State::None, "Menu"},
  };
  for (const Case& c : cases) {
    // Each case needs a freshly loaded scene. After the Game case the menu is hidden, so
    // LevelFailed on the same scene would give "Lose" instead of "Menu Lose".
    SetUp();
    // Lets the manager run a frame with None first, so the value written next is a change between
    // two polls.
    Frames(1);
    UIManager::currentState = c.state;
    Frames(1);
    EXPECT_EQ(Screens(), c.screens) << static_cast<int>(c.state);
  }
}

// The button only writes the state. The screens still show the menu until the next frame's poll
// reacts to it.
TEST_F(UIManagerTest, PlayStartsTheRunAtTheNextFrame) {
  Frames(1);
  Get<UIManager>("/Manager").OnPlayButton();
  EXPECT_EQ(UIManager::currentState, State::Game);
  EXPECT_EQ(Screens(), "Menu");
  Frames(1);
  EXPECT_EQ(Screens(), "Hud");
}

TEST_F(UIManagerTest, LevelCompleteHidesTheHudAtOnceAndShowsTheScreenAfterThreeQuartersOfASecond) {
  UIManager::currentState = State::Game;
  // The Game reaction has to run first: it hides the menu, which is why the list is empty while
  // the complete screen is pending.
  Frames(2);
  UIManager::currentState = State::LevelComplete;
  Frames(1);
  EXPECT_EQ(Screens(), "");
  FramesFor(0.7f);
  EXPECT_EQ(Screens(), "");
  // Brings the wait since the reaction to 0.7 + 0.05 = 0.75 s. The check before it shows that the
  // screen does not come early.
  Seconds(0.05f);
  EXPECT_EQ(Screens(), "Complete");
}

TEST_F(UIManagerTest, AValueWrittenTwiceReactsOnce) {
  UIManager::currentState = State::Game;
  Frames(2);
  UIManager::currentState = State::LevelComplete;
  Frames(1);
  Seconds(1.0f);
  ASSERT_EQ(Screens(), "Complete");
  // Hidden by hand so that a second reaction would be visible as the screen coming back.
  Object("/Complete").SetActive(false);
  UIManager::currentState = State::LevelComplete;  // the finish entered a second time
  // Longer than the 0.75 s delay, so a second, delayed showing would be caught too.
  Seconds(1.0f);
  EXPECT_EQ(Screens(), "");
}

TEST_F(UIManagerTest, TwoValuesBetweenFramesGetTheLastReactionOnly) {
  Frames(1);
  // Overwritten before a frame runs, so no poll ever sees Game.
  UIManager::currentState = State::Game;
  UIManager::currentState = State::LevelComplete;
  Frames(1);
  Seconds(1.0f);
  // The game reaction never ran: the menu is still up, and the complete screen came.
  EXPECT_EQ(Screens(), "Menu Complete");
}

TEST_F(UIManagerTest, RestartSendsOneRestartWithTheActiveBuildIndex) {
  Frames(2);
  // Throws away the calls recorded during loading and the first frames, so that only those from
  // the restart on are counted.
  sdk.calls->Take();
  Get<UIManager>("/Manager").RestartLevel();
  Frames(1);
  int restarts = 0;
  for (const std::string& call : sdk.calls->Take())
    if (call.find("restart") != std::string::npos) {
      ++restarts;
      EXPECT_NE(call.find("level=1"), std::string::npos) << call;
    }
  EXPECT_EQ(restarts, 1);
}

// The manager beside the fortune state: one fortune of three sentences.
class PlayWithFortuneTest : public GameTest {
 protected:
  // Stores the fortune state before the level loads, so the components find it there from their
  // creation on. The scene has three sentences, S0 to S2: 2 unlocked is a fortune in progress, 3
  // or more a whole one. The bar starts at 0.4 so that a reset to 0 can be told from no change.
  void Load(int unlocked) {
    engine->GetPrefs().SetInt("FortuneisChosen", 1);
    engine->GetPrefs().SetInt("WholeFortuneNumber", 0);
    engine->GetPrefs().SetInt("FortuneNumberSentence", unlocked);
    engine->GetPrefs().SetFloat("CurrentFillBarProgress", 0.4f);
    LoadLevel(R"([
      {"name":"Services","components":[{"type":"MonoDI"},{"type":"AnalyticsHandler"},{"type":"SceneProgression"}]},
      {"name":"Manager","components":[{"type":"FortuneManager","settings":{"fortuneTellingChoserTransform":"/Fortunes"}},
        {"type":"UIManager","settings":{"mainMenuScreen":"/Menu","hudScreen":"/Hud","levelCompleteScreen":"/Menu",
          "levelLoseScreen":"/Menu"}}]},
      {"name":"Menu"},{"name":"Hud","active":false},
      {"name":"Fortunes","children":[{"name":"Fortune 0","active":false,"children":[
        {"name":"S0","children":[{"name":"Cover"}]},{"name":"S1","children":[{"name":"Cover"}]},
        {"name":"S2","children":[{"name":"Cover"}]}]}]}])");
    Frames(1);
  }
  // The fallback is -1, so a missing key is not mistaken for a stored 0.
  int Stored(const char* key) { return engine->GetPrefs().GetInt(key, -1); }
};

TEST_F(PlayWithFortuneTest, AFortuneInProgressIsLeftAlone) {
  Load(2);
  Get<UIManager>("/Manager").OnPlayButton();
  EXPECT_EQ(UIManager::currentState, State::Game);
  EXPECT_EQ(Stored("FortuneNumberSentence"), 2);
  EXPECT_EQ(Stored("FortuneisChosen"), 1);
  EXPECT_FLOAT_EQ(engine->GetPrefs().GetFloat("CurrentFillBarProgress", -1), 0.4f);
}

TEST_F(PlayWithFortuneTest, AWhollyUnlockedFortuneIsResetBeforeTheRun) {
  // 3 is exactly the number of sentences and 5 lies beyond it: a count past the end must also be
  // treated as wholly unlocked.
  for (int unlocked : {3, 5}) {
    // Writes the preferences again, which undoes the reset made by the round before.
    Load(unlocked);
    Get<UIManager>("/Manager").OnPlayButton();
    EXPECT_EQ(UIManager::currentState, State::Game);
    EXPECT_EQ(Stored("FortuneNumberSentence"), 0) << unlocked;
    EXPECT_EQ(Stored("FortuneisChosen"), 0) << unlocked;
    EXPECT_FLOAT_EQ(engine->GetPrefs().GetFloat("CurrentFillBarProgress", -1), 0.0f) << unlocked;
  }
}

}  // namespace
}  // namespace game_test
