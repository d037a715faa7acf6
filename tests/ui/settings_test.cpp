// The settings panel: haptics following the stored setting, the open/close toggle, closing on a
// release beside the panel, the root following the level, and the privacy-policy page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/device.h"
#include "engine/prefs.h"
#include "tests/support/recording_devices.h"
#include "tests/ui/level_ui_fixture.h"
#include "ui/finish_level_handler.h"
#include "ui/haptic_handler.h"
#include "ui/settings_handler.h"
#include "ui/start_menu.h"

using ui::FinishLevelHandler;
using ui::HapticHandler;
using ui::SettingsHandler;
using ui::StartMenu;

namespace ui_test {
namespace {

using testing_support::RecordingBrowser;
using testing_support::RecordingHaptics;

constexpr const char* kRoot = "/Canvas/Settings/Root";
constexpr const char* kPanel = "/Canvas/Settings/Root/Panel";
constexpr const char* kHapticOn = "/Canvas/Settings/Root/Panel/HapticOn";
constexpr const char* kHapticOff = "/Canvas/Settings/Root/Panel/HapticOff";
// Screen points (pixels) on a 1080 x 1920 screen at the canvas's reference resolution.
const Vec2 kGear{980, 1680};
const Vec2 kPanelBackground{840, 1210};  // inside the panel, beside its buttons
const Vec2 kGameWorld{100, 300};         // no UI there

class SettingsTest : public LevelUiTest {
 protected:
  SettingsTest() {
    // The base constructor has already made the engine, and the recorders are member initialisers,
    // so both exist by the time this body runs. The devices are replaced before Load brings up the
    // panel.
    engine->GetDevices().haptics = haptics;
    engine->GetDevices().browser = browser;
  }
  void Load(const std::string& overrides = "[]") {
    LoadLevel("[" + Prefab("ui_settings", overrides) + "]");
    Frames(1);
  }
  // Needs a loaded level, because the bus is reached through the scene's MonoDI.
  void StartLevel() { Bus().Fire(StartMenu::OnStartLevel{}); }
  SettingsHandler& Handler() { return Get<SettingsHandler>("/Canvas/Settings"); }

  std::shared_ptr<RecordingHaptics> haptics = std::make_shared<RecordingHaptics>();
  std::shared_ptr<RecordingBrowser> browser = std::make_shared<RecordingBrowser>();
};

TEST_F(SettingsTest, FirstRunHasHapticsOnAndThePanelClosed) {
  Load();
  EXPECT_TRUE(SettingsHandler::IsHaptic());
  // An unset key means on, and loading the panel must not write that default.
  EXPECT_FALSE(engine->Prefs().HasKey("Haptic"));
  EXPECT_FALSE(Handler().IsOpen());
  EXPECT_FALSE(Shown(kRoot));
  StartLevel();
  EXPECT_TRUE(Shown(kRoot));
  EXPECT_FALSE(Shown(kPanel));
  // The object name tells what a press does, so HapticOff is the one shown while haptics are on.
  // ActiveSelf is used because the closed panel makes both inactive in the hierarchy.
  EXPECT_TRUE(Object(kHapticOff).ActiveSelf());
  EXPECT_FALSE(Object(kHapticOn).ActiveSelf());
}

TEST_F(SettingsTest, HapticsFollowTheStoredSetting) {
  Load();
  StartLevel();
  Handler().OnDisableHaptic();
  EXPECT_FALSE(SettingsHandler::IsHaptic());
  // The stored value is inverted: 1 means haptics off and 0 means on. The fallback -1 matches
  // neither, so an unwritten key fails the check.
  EXPECT_EQ(engine->Prefs().GetInt("Haptic", -1), 1);
  EXPECT_TRUE(Object(kHapticOn).ActiveSelf());
  EXPECT_FALSE(Object(kHapticOff).ActiveSelf());
  HapticHandler::SmallHaptic();
  EXPECT_EQ(haptics->pulses, 0);

  Handler().OnEnableHaptic();
  EXPECT_EQ(engine->Prefs().GetInt("Haptic", -1), 0);
  HapticHandler::SmallHaptic();
  // One pulse, from the second call only: the request made while haptics were off is not played
  // later.
  EXPECT_EQ(haptics->pulses, 1);
  EXPECT_TRUE(Object(kHapticOff).ActiveSelf());
  EXPECT_FALSE(Object(kHapticOn).ActiveSelf());
}

TEST_F(SettingsTest, AStoredOffSettingIsShownAtTheNextStart) {
  // Stored before loading, so the controls must be right without any press or level start.
  engine->Prefs().SetInt("Haptic", 1);
  Load();
  EXPECT_TRUE(Object(kHapticOn).ActiveSelf());
  EXPECT_FALSE(Object(kHapticOff).ActiveSelf());
  HapticHandler::SmallHaptic();
  EXPECT_EQ(haptics->pulses, 0);
}

TEST_F(SettingsTest, TheGearTogglesThePanel) {
  Load();
  StartLevel();
  Tap(kGear);
  EXPECT_TRUE(Handler().IsOpen());
  EXPECT_TRUE(Shown(kPanel)) << "the release over the gear itself keeps it open";
  Tap(kGear);
  EXPECT_FALSE(Handler().IsOpen());
  EXPECT_FALSE(Shown(kPanel));
}

TEST_F(SettingsTest, AReleaseBesideThePanelClosesItAndOneOverUiKeepsItOpen) {
  Load();
  StartLevel();
  // Opened by a direct call, so the first release to be judged is the one from the Tap below.
  Handler().OpenView();
  Tap(kPanelBackground);
  EXPECT_TRUE(Handler().IsOpen());
  // No UI lies under this point, which is what makes the release count as beside the panel; the
  // background tapped above is UI.
  Tap(kGameWorld);
  EXPECT_FALSE(Handler().IsOpen());
  EXPECT_FALSE(Shown(kPanel));
  Tap(kGameWorld);
  EXPECT_FALSE(Handler().IsOpen()) << "with the panel closed, releases do nothing";
  EXPECT_FALSE(Shown(kPanel));
}

TEST_F(SettingsTest, TheHapticButtonsOfTheOpenPanelSwitchAndKeepItOpen) {
  Load();
  StartLevel();
  Handler().OpenView();
  // Both haptic controls share this spot and only one is active at a time, so the same tap
  // switches haptics off and then on again.
  const Vec2 hapticButton{540, 1000};
  Tap(hapticButton);
  EXPECT_FALSE(SettingsHandler::IsHaptic());
  EXPECT_TRUE(Handler().IsOpen());
  Tap(hapticButton);  // now the other control is there
  EXPECT_TRUE(SettingsHandler::IsHaptic());
  EXPECT_TRUE(Handler().IsOpen());
}

TEST_F(SettingsTest, TheRootIsHiddenAgainWhenTheLevelEnds) {
  Load();
  StartLevel();
  EXPECT_TRUE(Shown(kRoot));
  // A default-made signal is enough: the root hides at once, with no frame run and no delay.
  Bus().Fire(FinishLevelHandler::FinishSignal{});
  EXPECT_FALSE(Shown(kRoot));
}

TEST_F(SettingsTest, ThePrivacyPolicyOpensTheAddressOfTheSettingsFile) {
  // With no _url override on the component, the address is taken from this file.
  WriteAsset("settings.json", R"({"attributionAppToken":"","privacyPolicyUrl":"https://fortune.example/privacy"})");
  Load();
  Handler().OpenPrivacyPolicy();
  EXPECT_EQ(browser->requested, (std::vector<std::string>{"https://fortune.example/privacy"}));
}

TEST_F(SettingsTest, TheComponentsAddressWinsAndOnlyWebAddressesReachTheBrowser) {
  Load(R"([{"object":".","components":[{"type":"SettingsHandler","settings":{"_url":"https://other.example/p"}}]}])");
  Handler().OpenPrivacyPolicy();
  EXPECT_EQ(browser->requested, (std::vector<std::string>{"https://other.example/p"}));

  browser->requested.clear();
  // The recorder keeps refused requests too, so an empty list shows that the handler turned the
  // file address away before asking the browser.
  Load(R"([{"object":".","components":[{"type":"SettingsHandler","settings":{"_url":"file:///etc/passwd"}}]}])");
  Handler().OpenPrivacyPolicy();
  EXPECT_TRUE(browser->requested.empty());
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "not an http or https address"));
}

TEST_F(LevelUiTest, SettingsPrefabInstantiatesCleanly) {
  LoadLevel("[]");
  Frames(1);
  ExpectPrefabInstantiatesCleanly("ui_settings");
}

}  // namespace
}  // namespace ui_test
