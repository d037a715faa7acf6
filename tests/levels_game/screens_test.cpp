// The shipped level's screens under a player's taps and drags, headless on the UI canvas at the
// default 540 x 960 screen: what starts the level, the fortune panel, pausing, steering, and
// what the HUD and the finale show; the wallet across a new process.
#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/variable_joystick.h"
#include "game/fortune_manager.h"
#include "game/fortune_opener.h"
#include "game/trigger_collectable_gems.h"
#include "game/ui_manager.h"
#include "tests/levels_game/levels_fixture.h"

namespace levels_test {
namespace {

using game::UIManager;

// Screen points (pixels, origin bottom-left) of the controls on a 540 x 960 screen.
constexpr engine::Vec2 kPlay{270, 130};
constexpr engine::Vec2 kFortuneButton{210, 790};
constexpr engine::Vec2 kGear{490, 840};
constexpr engine::Vec2 kPauseButton{420, 840};
constexpr engine::Vec2 kLowerArea{270, 330};   // the lower half, away from Play
constexpr engine::Vec2 kUpperEmpty{470, 650};  // the upper half, on no control

class ScreensTest : public LevelsGameTest {
 protected:
  // Boots (a new process on the data folder) and runs until the saved level's menu is up.
  void ToMenu(uint64_t seed = 1) {
    Boot(seed);
    for (int f = 0; f < 120 && !(eng->ActiveBuildIndex() > 0 && Shown("/Canvas/MainMenu/StartMenu/View")); ++f) Frame();
    ASSERT_GT(eng->ActiveBuildIndex(), 0);
    Run(0.5f);
  }
  void Frame() {
    eng->Frame(1.0f / 60);
    if (auto r = tracker.AfterFrame(*eng)) reports.push_back(*r);
  }
  void Run(float seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) Frame();
  }
  void Tap(engine::Vec2 at) {
    eng->GetInput().QueuePointerMove(at);
    eng->GetInput().QueueButton(0, true, at);
    Frame();
    eng->GetInput().QueueButton(0, false, at);
    Frame();
  }
  bool Shown(const std::string& path) {
    engine::SceneObject* o = Find(path);
    return o && o->ActiveInHierarchy();
  }
  std::string Label(const std::string& path) {
    engine::SceneObject* o = Find(path);
    const engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  engine::Vec2 Anchored(const std::string& path) {
    return static_cast<engine::RectTransform&>(Find(path)->GetTransform()).AnchoredPosition();
  }
  engine::Vec3 Runner() { return Find("/Path/Runner")->GetTransform().Position(); }
  float MovedSince(engine::Vec3 at) { return glm::distance(Runner(), at); }

  engine::LogCapture log;
};

// "TAP TO START": a tap anywhere in the lower half starts the run, as PLAY does; a tap higher up
// (or on MY FORTUNE) does not, and leaves the menu as it was, so that PLAY still starts cleanly:
// before, such a tap hid the menu's title and announced a start that never came, and PLAY then
// asked the hidden start menu for a routine.
TEST_F(ScreensTest, TheLowerHalfStartsTheLevelAndOnlyIt) {
  ToMenu();
  Tap(kUpperEmpty);
  Run(0.2f);
  EXPECT_EQ(UIManager::currentState, UIManager::GameState::None);
  EXPECT_TRUE(Shown("/Canvas/MainMenu/StartMenu/View")) << "the title and the hint stay";
  EXPECT_FALSE(Shown("/Canvas/Settings/Root")) << "no start was announced";
  Tap(kLowerArea);
  Run(0.2f);
  EXPECT_EQ(UIManager::currentState, UIManager::GameState::Game);
  EXPECT_TRUE(Shown("/Canvas/Hud"));
  EXPECT_FALSE(Shown("/Canvas/MainMenu"));
  EXPECT_TRUE(Shown("/Canvas/Settings/Root"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << log.Texts(engine::LogLevel::Error).front();
}

// After Retry the player taps the screen, then PLAY: the level starts once, with no error.
TEST_F(ScreensTest, AfterRetryATapThenPlayStartsOnceWithoutAnError) {
  ToMenu();
  Tap(kPlay);
  Run(2);
  Tap({55, 800});  // Retry
  Run(0.5f);
  ASSERT_EQ(UIManager::currentState, UIManager::GameState::None) << "the level was reloaded";
  Tap(kUpperEmpty);
  Tap(kPlay);
  Run(0.5f);
  EXPECT_EQ(UIManager::currentState, UIManager::GameState::Game);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "could not be started"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// MY FORTUNE opens the panel over the menu; PLAY sends it back, so the run is not played under it.
TEST_F(ScreensTest, PlayClosesTheFortunePanel) {
  ToMenu();
  const engine::Vec2 closed = Anchored("/Canvas/FortuneMenu");
  Tap(kFortuneButton);
  Run(0.5f);
  EXPECT_EQ(Anchored("/Canvas/FortuneMenu"), game::FortuneOpener::kOpenPosition);
  // The panel is drawn over the main menu (whose sentence would otherwise cross it).
  EXPECT_GT(Find("/Canvas/FortuneMenu")->SiblingIndex(), Find("/Canvas/MainMenu")->SiblingIndex());
  Tap(kPlay);
  Run(0.5f);
  EXPECT_EQ(UIManager::currentState, UIManager::GameState::Game);
  EXPECT_EQ(Anchored("/Canvas/FortuneMenu"), closed);
  EXPECT_FALSE(Find("/Canvas/FortuneMenu")->GetComponent<game::FortuneOpener>()->IsOpenedMenu());
  // Half-way open, Play still sends it back.
  ToMenu();
  Tap(kFortuneButton);
  Run(0.1f);
  Tap(kPlay);
  Run(0.6f);
  EXPECT_EQ(Anchored("/Canvas/FortuneMenu"), closed);
}

// The pause button stands the run still and says so; a tap resumes it where it stood. The
// settings panel pauses the run while it is open.
TEST_F(ScreensTest, PauseButtonAndSettingsPanelHoldTheRun) {
  ToMenu();
  Tap(kPlay);
  Run(2);
  ASSERT_TRUE(Shown("/Canvas/Hud/PauseButton"));
  Tap(kPauseButton);
  const double time = eng->GetTime().time;
  const engine::Vec3 paused = Runner();
  Run(1);
  EXPECT_TRUE(Shown("/Canvas/Pause/View"));
  EXPECT_EQ(Label("/Canvas/Pause/View/Title"), "Paused");
  EXPECT_EQ(eng->GetTime().time, time) << "no game time passes";
  EXPECT_EQ(MovedSince(paused), 0.0f);
  // A drag under the view steers nothing.
  eng->GetInput().QueuePointerMove({270, 300});
  eng->GetInput().QueueButton(0, true, {270, 300});
  Frame();
  eng->GetInput().QueuePointerMove({450, 300});
  Frame();
  EXPECT_EQ(Find("/Canvas/Hud/Joystick")->GetComponent<engine::VariableJoystick>()->Horizontal(), 0.0f);
  eng->GetInput().QueueButton(0, false, {450, 300});
  Frame();  // the release on the view is its tap: it resumes
  Run(0.5f);
  EXPECT_FALSE(Shown("/Canvas/Pause/View"));
  EXPECT_GT(eng->GetTime().time, time + 0.4);
  EXPECT_GT(MovedSince(paused), 1.0f);

  // The settings panel: open, the run holds; the pause button's pause and the panel's are kept
  // apart, so closing the panel does not end a pause the player asked for.
  Tap(kGear);
  const engine::Vec3 atOpen = Runner();
  Run(1);
  EXPECT_TRUE(Shown("/Canvas/Settings/Root/Panel"));
  EXPECT_EQ(MovedSince(atOpen), 0.0f);
  EXPECT_FALSE(Shown("/Canvas/Pause/View")) << "the panel is its own cover";
  Tap(kGear);  // the gear toggles it shut
  Run(0.5f);
  EXPECT_FALSE(Shown("/Canvas/Settings/Root/Panel"));
  EXPECT_GT(MovedSince(atOpen), 1.0f);
  Tap(kPauseButton);
  Tap(kGear);
  Tap(kGear);
  const engine::Vec3 held = Runner();
  Run(0.5f);
  EXPECT_EQ(MovedSince(held), 0.0f);
  EXPECT_TRUE(Shown("/Canvas/Pause/View"));
  Tap({270, 500});
  EXPECT_FALSE(Shown("/Canvas/Pause/View"));
  // Retry with the panel open (a tap on UI keeps it open) reloads the level, which runs.
  Tap(kGear);
  ASSERT_EQ(eng->GetTime().timeScale, 0.0f);
  Tap({55, 800});
  Run(0.5f);
  EXPECT_EQ(eng->GetTime().timeScale, 1.0f);
  EXPECT_EQ(UIManager::currentState, UIManager::GameState::None);
}

// Drags steer anywhere below the HUD's top row, not only in the lower 60 %.
TEST_F(ScreensTest, SteeringWorksHighOnTheScreen) {
  ToMenu();
  Tap(kPlay);
  Run(1);
  auto* stick = Find("/Canvas/Hud/Joystick")->GetComponent<engine::VariableJoystick>();
  for (const float y : {200.0f, 520.0f, 720.0f}) {
    eng->GetInput().QueuePointerMove({200, y});
    eng->GetInput().QueueButton(0, true, {200, y});
    Frame();
    eng->GetInput().QueuePointerMove({300, y});
    Frame();
    EXPECT_GT(stick->Horizontal(), 0.5f) << "a drag at height " << y;
    eng->GetInput().QueueButton(0, false, {300, y});
    Frame();
  }
}

// A whole level: the HUD's counter follows the pickups and pops; a full bar shows the unlocked
// sentence on its banner; the finale's bonus goes into the wallet, which the final view and the
// next menus show, in this process and in a new one.
TEST_F(ScreensTest, CounterUnlockBannerAndWalletOverALevel) {
  Boot();
  int counterBehind = 0, changes = 0, pops = 0, unlockedShown = 0;
  std::string unlockText, finalWallet, lastCount = "0";
  PlayLevels(1, [&] {
    if (eng->ActiveBuildIndex() != 1 || !Find("/Canvas/Hud/GemCount") || !Find("/Canvas/Hud/UnlockBanner")) return;
    if (Shown("/Canvas/Hud")) {
      const std::string count = Label("/Canvas/Hud/GemCount/Label");
      if (count != std::to_string(game::TriggerCollectableGems::gemsAmount)) ++counterBehind;
      if (count != lastCount) {
        ++changes;
        pops += Find("/Canvas/Hud/GemCount")->GetTransform().LocalScale().x > 1.0f;
      }
      lastCount = count;
      const auto* banner = static_cast<engine::RectTransform*>(&Find("/Canvas/Hud/UnlockBanner")->GetTransform());
      if (std::abs(banner->AnchoredPosition().x) < 1 && banner->LocalScale().x > 0.99f) {
        ++unlockedShown;
        unlockText = Label("/Canvas/Hud/UnlockBanner/Sentence");
      }
    }
    if (Shown("/Canvas/LevelComplete/FinalView/Wallet/Amount")) finalWallet = Label("/Canvas/LevelComplete/FinalView/Wallet/Amount");
  });
  ASSERT_EQ(reports.size(), 1u);
  const app::LevelReport r = reports[0];  // a copy: the next level adds to reports
  // The counter shows every pickup in the frame that counted it (it reads after the pickups).
  EXPECT_EQ(counterBehind, 0);
  EXPECT_GT(changes, 50);
  EXPECT_EQ(pops, changes) << "a pop for each frame with pickups";
  // Level 1 fills the bar once: the first sentence of the drawn fortune, held on its banner.
  ASSERT_GE(r.sentences, 1);
  EXPECT_GT(unlockedShown, 60);
  const auto* fortune = Find("/Canvas")->GetComponent<game::FortuneManager>();
  ASSERT_TRUE(fortune && fortune->ChosenFortuneTransform());
  EXPECT_EQ(unlockText, fortune->ChosenFortuneTransform()->GetChild(0)->GetSceneObject().GetComponent<engine::Text>()->text);
  EXPECT_FALSE(unlockText.empty());
  // The bonus was paid, once, and the final view showed the balance with it.
  EXPECT_EQ(eng->GetPrefs().GetInt("PlayerMoney", -1), r.bonus);
  EXPECT_EQ(finalWallet, std::to_string(r.bonus));
  EXPECT_EQ(Label("/Canvas/MainMenu/Wallet/Amount"), std::to_string(r.bonus)) << "the next level's menu";
  // A new process on the same folder: the wallet is still there, and grows by the next bonus.
  ToMenu(3);
  EXPECT_EQ(Label("/Canvas/MainMenu/Wallet/Amount"), std::to_string(r.bonus));
  PlayLevels(1);
  EXPECT_EQ(eng->GetPrefs().GetInt("PlayerMoney", -1), r.bonus + reports[1].bonus);
}

}  // namespace
}  // namespace levels_test
