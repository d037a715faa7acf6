/*
 * Exercises the browser, haptics and developer overlay classes with hand-fed input. SdlBrowser is
 * given a lambda as its opener, whose int result follows SDL's convention of 0 for success and a
 * negative number for failure. LogCapture is created before the browser calls so that their
 * warnings can be searched for afterwards. The overlay test drives one object throughout, so each
 * step starts from the visibility the last one left.
 */
#include <gtest/gtest.h>

#include "platform/sdl/dev_overlay.h"
#include "platform/sdl/sdl_devices.h"
#include "tests/support/recording_devices.h"
#include "tests/support/test_support.h"

using platform::SdlBrowser;

TEST(SdlBrowserTest, OpensOnlyWebAddressesAndNeverPassesOthersOn) {
  engine::LogCapture log;
  std::vector<std::string> passed;
  SdlBrowser browser([&](const char* url) {
    passed.emplace_back(url);
    return 0;
  });
  const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com", "http://",
                           "https://example.com/a b", "https://example.com/;\nrm -rf ~", "mailto:a@b.c",
                           "  https://example.com", ""};
  for (const char* url : refused) EXPECT_FALSE(browser.OpenUrl(url)) << url;
  EXPECT_TRUE(passed.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "only http and https"));

  EXPECT_TRUE(browser.OpenUrl("https://example.com/privacy?lang=en"));
  // The scheme is matched whatever its case, and the address is handed on as written, not
  // lowercased.
  EXPECT_TRUE(browser.OpenUrl("HTTP://example.com"));
  EXPECT_EQ(passed, (std::vector<std::string>{"https://example.com/privacy?lang=en", "HTTP://example.com"}));
}

TEST(SdlBrowserTest, AFailedOpenIsFalseWithAWarning) {
  engine::LogCapture log;
  SdlBrowser browser([](const char*) { return -1; });
  EXPECT_FALSE(browser.OpenUrl("https://example.com"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Could not open https://example.com"));
}

TEST(SdlHapticsTest, APulseWithoutADeviceDoesNothing) {
  platform::SdlHaptics haptics;
  if (haptics.HasDevice()) GTEST_SKIP() << "a haptic device is attached";
  haptics.LightImpact();
  EXPECT_LE(platform::SdlHaptics::kStrength, 0.3f);
  EXPECT_LE(platform::SdlHaptics::kMilliseconds, 30u);
}

TEST(RecordingDevices, RecordWhatTheGameAsked) {
  testing_support::RecordingHaptics haptics;
  testing_support::RecordingBrowser browser;
  haptics.LightImpact();
  haptics.LightImpact();
  EXPECT_EQ(haptics.pulses, 2);
  EXPECT_FALSE(browser.OpenUrl("file:///x"));
  EXPECT_TRUE(browser.OpenUrl("https://example.com"));
  EXPECT_EQ(browser.requested.size(), 2u);
  EXPECT_EQ(browser.opened, std::vector<std::string>{"https://example.com"});
}

TEST(DevOverlayTest, ToggleKeysAndTheText) {
  platform::DevOverlay overlay;
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F1;
  EXPECT_TRUE(overlay.HandleEvent(e));
  EXPECT_TRUE(overlay.Visible());
  e.key.keysym.sym = SDLK_BACKQUOTE;
  EXPECT_TRUE(overlay.HandleEvent(e));
  EXPECT_FALSE(overlay.Visible());
  // The key is still the backquote, so only the repeat flag can cause this refusal.
  e.key.repeat = 1;
  EXPECT_FALSE(overlay.HandleEvent(e)) << "holding the key does not flicker it";
  e.key.repeat = 0;
  e.key.keysym.sym = SDLK_a;
  EXPECT_FALSE(overlay.HandleEvent(e));

  overlay.AddFrame(0.020f);
  // Frames of 1/50 s equal the first 0.020 s, so smoothing settles on 20.0 ms, and 1 / 0.020 gives
  // 50 fps.
  for (int i = 0; i < 200; ++i) overlay.AddFrame(1.0f / 50.0f);
  EXPECT_EQ(overlay.Text("Level 1"), "20.0 ms  50 fps\nScene: Level 1");
  overlay.AddFrame(0);  // a frame of no length changes nothing
  EXPECT_NEAR(overlay.SmoothedFrameSeconds(), 0.020f, 1e-5f);
}
