// The settings panel: haptics following the stored setting, the open/close toggle, closing on a
// release beside the panel, the root following the level, and the privacy-policy page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <cmath>
#include <limits>

#include "engine/audio/audio.h"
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
// The controls are named for what pressing them does, not for the current state: HapticOff is the
// active one while haptics are on, and HapticOn while they are off. The sound pair works the same
// way.
constexpr const char* kHapticOn = "/Canvas/Settings/Root/Panel/HapticOn";
constexpr const char* kHapticOff = "/Canvas/Settings/Root/Panel/HapticOff";
constexpr const char* kSoundOn = "/Canvas/Settings/Root/Panel/SoundOn";
constexpr const char* kSoundOff = "/Canvas/Settings/Root/Panel/SoundOff";
// Screen points (pixels) on a 1080 x 1920 screen at the canvas's reference resolution.
const Vec2 kGear{980, 1680};
const Vec2 kPanelBackground{890, 960};   // inside the panel, beside its buttons
// A tap here counts as a release beside the panel, which closes it when open.
const Vec2 kGameWorld{100, 300};         // no UI there

class SettingsTest : public LevelUiTest {
 protected:
  // The recorders are created by the member initialisers, which run before this body, and are in
  // place before a test loads its scene. The test keeps its own pointers to read what was
  // recorded.
  SettingsTest() {
    engine->GetDevices().haptics = haptics;
    engine->GetDevices().browser = browser;
  }
  void Load(const std::string& overrides = "[]") {
    LoadLevel("[" + Prefab("ui_settings", overrides) + "]");
    Frames(1);
  }
  // Stands in for the start menu, which is not on this canvas. The panel's root stays hidden until
  // this signal, so tests that tap or check Shown() call it first.
  void StartLevel() { Bus().Fire(StartMenu::OnStartLevel{}); }
  SettingsHandler& Handler() { return Get<SettingsHandler>("/Canvas/Settings"); }

  std::shared_ptr<RecordingHaptics> haptics = std::make_shared<RecordingHaptics>();
  std::shared_ptr<RecordingBrowser> browser = std::make_shared<RecordingBrowser>();
};

TEST_F(SettingsTest, FirstRunHasHapticsOnAndThePanelClosed) {
  Load();
  EXPECT_TRUE(SettingsHandler::IsHaptic());
  // Reading the default must not write it: haptics count as on while the key is still absent.
  EXPECT_FALSE(engine->GetPrefs().HasKey("Haptic"));
  EXPECT_FALSE(Handler().IsOpen());
  EXPECT_FALSE(Shown(kRoot));
  StartLevel();
  EXPECT_TRUE(Shown(kRoot));
  EXPECT_FALSE(Shown(kPanel));
  EXPECT_TRUE(Object(kHapticOff).ActiveSelf());
  EXPECT_FALSE(Object(kHapticOn).ActiveSelf());
}

TEST_F(SettingsTest, HapticsFollowTheStoredSetting) {
  Load();
  StartLevel();
  Handler().OnDisableHaptic();
  EXPECT_FALSE(SettingsHandler::IsHaptic());
  // The stored value is inverted: 1 means off and 0 means on. The fallback of -1 is neither, so a
  // key that was never written fails the check.
  EXPECT_EQ(engine->GetPrefs().GetInt("Haptic", -1), 1);
  EXPECT_TRUE(Object(kHapticOn).ActiveSelf());
  EXPECT_FALSE(Object(kHapticOff).ActiveSelf());
  // The pulse is requested in both states, and the setting alone decides whether it reaches the
  // device: the count stays at 0 while off and becomes 1 once on.
  HapticHandler::SmallHaptic();
  EXPECT_EQ(haptics->pulses, 0);

  Handler().OnEnableHaptic();
  EXPECT_EQ(engine->GetPrefs().GetInt("Haptic", -1), 0);
  HapticHandler::SmallHaptic();
  EXPECT_EQ(haptics->pulses, 1);
  EXPECT_TRUE(Object(kHapticOff).ActiveSelf());
  EXPECT_FALSE(Object(kHapticOn).ActiveSelf());
}

// The level is never started, so the root is still hidden. ActiveSelf reads each object's own
// flag, which is why the pair can be checked regardless.
TEST_F(SettingsTest, AStoredOffSettingIsShownAtTheNextStart) {
  engine->GetPrefs().SetInt("Haptic", 1);
  Load();
  EXPECT_TRUE(Object(kHapticOn).ActiveSelf());
  EXPECT_FALSE(Object(kHapticOff).ActiveSelf());
  HapticHandler::SmallHaptic();
  EXPECT_EQ(haptics->pulses, 0);
}

TEST_F(SettingsTest, TheGearTogglesThePanel) {
  Load();
  StartLevel();
  // One tap is both the click that opens the panel and a release that could close it. The gear
  // counts as UI, so the release leaves the panel open; the second tap closes it through the
  // toggle.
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
  Handler().OpenView();
  Tap(kPanelBackground);
  EXPECT_TRUE(Handler().IsOpen());
  Tap(kGameWorld);
  EXPECT_FALSE(Handler().IsOpen());
  EXPECT_FALSE(Shown(kPanel));
  // A third tap guards against the release acting as a toggle, which would open the closed panel
  // again.
  Tap(kGameWorld);
  EXPECT_FALSE(Handler().IsOpen()) << "with the panel closed, releases do nothing";
  EXPECT_FALSE(Shown(kPanel));
}

TEST_F(SettingsTest, TheHapticButtonsOfTheOpenPanelSwitchAndKeepItOpen) {
  Load();
  StartLevel();
  Handler().OpenView();
  // Both haptic controls sit at this point and only one is active at a time, so the same tap first
  // switches haptics off and then on.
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
  // A default signal is enough, since the root hides whatever the result was, and it does so
  // within Fire, before another frame runs.
  Bus().Fire(FinishLevelHandler::FinishSignal{});
  EXPECT_FALSE(Shown(kRoot));
}

TEST_F(SettingsTest, ThePrivacyPolicyOpensTheAddressOfTheSettingsFile) {
  // Written before the scene loads, so the file is there whenever the address is read. The
  // component's own address is left unset here.
  WriteAsset("settings.json", R"({"attributionAppToken":"","privacyPolicyUrl":"https://fortune.example/privacy"})");
  Load();
  Handler().OpenPrivacyPolicy();
  EXPECT_EQ(browser->requested, (std::vector<std::string>{"https://fortune.example/privacy"}));
}

TEST_F(SettingsTest, TheComponentsAddressWinsAndOnlyWebAddressesReachTheBrowser) {
  Load(R"([{"object":".","components":[{"type":"SettingsHandler","settings":{"_url":"https://other.example/p"}}]}])");
  Handler().OpenPrivacyPolicy();
  EXPECT_EQ(browser->requested, (std::vector<std::string>{"https://other.example/p"}));

  // The recorder belongs to the test and outlives the reload, so the first request has to be
  // cleared before checking that the second address causes none.
  browser->requested.clear();
  Load(R"([{"object":".","components":[{"type":"SettingsHandler","settings":{"_url":"file:///etc/passwd"}}]}])");
  Handler().OpenPrivacyPolicy();
  EXPECT_TRUE(browser->requested.empty());
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "not an http or https address"));
}

// Uses the plain fixture, so the prefab must also come in without a warning when no recording
// haptics or browser are installed.
TEST_F(LevelUiTest, SettingsPrefabInstantiatesCleanly) {
  LoadLevel("[]");
  Frames(1);
  ExpectPrefabInstantiatesCleanly("ui_settings");
}

TEST_F(SettingsTest, TheSoundSwitchBesideTheVibrationSwitchMutesTheAudioAndIsStored) {
  Load();
  StartLevel();
  // The audio device is checked besides the stored value, because the switch has to take effect at
  // once and not only at the next start.
  engine::Audio& audio = *engine->GetDevices().audio;
  EXPECT_TRUE(SettingsHandler::IsSound());
  EXPECT_TRUE(Object(kSoundOff).ActiveSelf());
  EXPECT_FALSE(Object(kSoundOn).ActiveSelf());
  Handler().OpenView();
  const Vec2 soundButton{540, 1200};
  Tap(soundButton);
  EXPECT_FALSE(SettingsHandler::IsSound());
  // Same inversion as for haptics: 1 is muted, 0 is audible, and -1 would mean that nothing was
  // stored.
  EXPECT_EQ(engine->GetPrefs().GetInt("Sound", -1), 1);
  EXPECT_TRUE(audio.Muted());
  EXPECT_TRUE(Object(kSoundOn).ActiveSelf());
  EXPECT_FALSE(Object(kSoundOff).ActiveSelf());
  EXPECT_TRUE(SettingsHandler::IsHaptic()) << "each switch has its own key";
  EXPECT_TRUE(Handler().IsOpen());
  Tap(soundButton);
  EXPECT_TRUE(SettingsHandler::IsSound());
  EXPECT_EQ(engine->GetPrefs().GetInt("Sound", -1), 0);
  EXPECT_FALSE(audio.Muted());
}

TEST_F(SettingsTest, TheVolumeButtonsStepByAQuarterWithinTheRangeAndShowThePercentage) {
  Load();
  StartLevel();
  Handler().OpenView();
  engine::Audio& audio = *engine->GetDevices().audio;
  // The labels are held by reference for the whole test. That works because the scene is loaded
  // once and the buttons change the text of the same objects.
  auto& musicLabel = Get<engine::Text>("/Canvas/Settings/Root/Panel/Music/Label");
  auto& effectsLabel = Get<engine::Text>("/Canvas/Settings/Root/Panel/Effects/Label");
  EXPECT_EQ(musicLabel.text, "MUSIC 100%");
  const Vec2 musicLouder{790, 900}, musicSofter{290, 900}, effectsSofter{290, 760};
  // A step up from 1.0 must stay at 1.0. The two softer taps then go 1.0, 0.75, 0.5, and the
  // store, the audio device and the label must all agree on the result.
  Tap(musicLouder);  // already at the top
  EXPECT_FLOAT_EQ(SettingsHandler::MusicVolume(), 1.0f);
  Tap(musicSofter);
  Tap(musicSofter);
  EXPECT_FLOAT_EQ(SettingsHandler::MusicVolume(), 0.5f);
  EXPECT_FLOAT_EQ(engine->GetPrefs().GetFloat("MusicVolume", -1), 0.5f);
  EXPECT_FLOAT_EQ(audio.MusicVolume(), 0.5f);
  EXPECT_EQ(musicLabel.text, "MUSIC 50%");
  // Four taps bring the effects from 1.0 down to 0; the fifth checks that the volume stops there
  // and does not turn negative.
  for (int i = 0; i < 5; ++i) Tap(effectsSofter);
  EXPECT_FLOAT_EQ(audio.EffectsVolume(), 0.0f);
  EXPECT_EQ(effectsLabel.text, "EFFECTS 0%");
  EXPECT_FLOAT_EQ(SettingsHandler::MusicVolume(), 0.5f) << "each volume has its own key";
  EXPECT_TRUE(Handler().IsOpen());

  // An edited store: a volume off the grid steps onto it; one outside 0..1 or not a number
  // reads as the nearest sound value.
  struct Case {
    float stored, reads, afterLouder;
  };
  // 0.3 lies between the steps 0.25 and 0.5, so louder gives 0.5 and not 0.55. -3 reads as 0 and
  // goes up to 0.25, while 7 reads as 1 and stays there. NaN, which has no nearest value, reads as
  // full volume.
  for (const Case& c : {Case{0.3f, 0.3f, 0.5f}, Case{-3.0f, 0.0f, 0.25f}, Case{7.0f, 1.0f, 1.0f},
                        Case{std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f}}) {
    // Writing to the prefs directly bypasses the handler's own limits, so the bad value has to be
    // corrected when it is read. Louder then steps from the corrected value.
    engine->GetPrefs().SetFloat("MusicVolume", c.stored);
    EXPECT_FLOAT_EQ(SettingsHandler::MusicVolume(), c.reads) << c.stored;
    Handler().OnMusicLouder();
    EXPECT_FLOAT_EQ(SettingsHandler::MusicVolume(), c.afterLouder) << c.stored;
  }
}

}  // namespace
}  // namespace ui_test
