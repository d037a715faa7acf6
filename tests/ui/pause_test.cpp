// The pause: the button's toggle with its view, the settings panel's own hold, the two kept
// apart, and the clock given back when the scene goes.
#include <gtest/gtest.h>

#include "tests/ui/level_ui_fixture.h"
#include "ui/pause_handler.h"
#include "ui/settings_handler.h"

using ui::PauseHandler;
using ui::SettingsHandler;

namespace ui_test {
namespace {

constexpr const char* kPause = R"({"name":"Pause","transform":{"type":"RectTransform"},
  "components":[{"type":"PauseHandler","settings":{"_view":"/Canvas/Pause/View"}}],
  "children":[{"name":"View","active":true,"transform":{"type":"RectTransform"}}]})";

class PauseTest : public LevelUiTest {
 protected:
  void Load() {
    LoadLevel(std::string("[") + kPause + "," + Prefab("ui_settings") + "]");
    Frames(1);
  }
  PauseHandler& Pause() { return Get<PauseHandler>("/Canvas/Pause"); }
  SettingsHandler& Settings() { return Get<SettingsHandler>("/Canvas/Settings"); }
  float Scale() { return engine->GetTime().timeScale; }
};

TEST_F(PauseTest, TheButtonTogglesThePauseAndItsView) {
  Load();
  EXPECT_FALSE(Object("/Canvas/Pause/View").ActiveSelf()) << "hidden until paused";
  engine->GetTime().timeScale = 0.5f;  // whatever the game ran at comes back
  Pause().OnPauseButton();
  EXPECT_TRUE(Pause().IsPaused());
  EXPECT_EQ(Scale(), 0.0f);
  EXPECT_TRUE(Shown("/Canvas/Pause/View"));
  const double time = engine->GetTime().time;
  Frames(30);
  EXPECT_EQ(engine->GetTime().time, time);
  Pause().OnPauseButton();
  EXPECT_FALSE(Pause().IsPaused());
  EXPECT_EQ(Scale(), 0.5f);
  EXPECT_FALSE(Shown("/Canvas/Pause/View"));
  Pause().Hold(PauseHandler::kButton);
  Pause().Resume();
  EXPECT_EQ(Scale(), 0.5f);
}

// The open panel holds the game on its own; closing it lets go of its hold only.
TEST_F(PauseTest, TheSettingsPanelHoldsApartFromTheButton) {
  Load();
  Settings().OpenView();
  EXPECT_TRUE(Pause().IsHeld(PauseHandler::kSettings));
  EXPECT_EQ(Scale(), 0.0f);
  EXPECT_FALSE(Shown("/Canvas/Pause/View")) << "the panel covers the game itself";
  Settings().OpenView();  // the toggle closes it
  EXPECT_FALSE(Pause().IsPaused());
  EXPECT_EQ(Scale(), 1.0f);

  Pause().OnPauseButton();
  Settings().OpenView();
  Settings().CloseView();
  EXPECT_TRUE(Pause().IsPaused()) << "the player's pause outlasts the panel";
  EXPECT_EQ(Scale(), 0.0f);
  Settings().OpenView();
  Pause().Resume();
  EXPECT_EQ(Scale(), 0.0f) << "the open panel still holds it";
  Settings().CloseView();
  EXPECT_EQ(Scale(), 1.0f);
}

// A scene left while paused (Retry behind the open panel) leaves the next one running.
TEST_F(PauseTest, LeavingTheScenePausedGivesTheClockBack) {
  Load();
  Settings().OpenView();
  Pause().OnPauseButton();
  ASSERT_EQ(Scale(), 0.0f);
  engine->UnloadScene();
  Frames(1);
  EXPECT_EQ(Scale(), 1.0f);
}

}  // namespace
}  // namespace ui_test
