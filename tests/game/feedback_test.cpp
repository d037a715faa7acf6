// What the player feels and hears at a pickup: a gem buzzes at most once every 80 ms however
// many come, a gate and the tapped card always buzz, the vibration switch silences the pulses
// and the sound switch the sounds, and a quick streak of gems climbs in pitch.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/sound_recorder.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "game/feedback.h"
#include "tests/support/recording_devices.h"
#include "ui/settings_handler.h"

namespace game_test {
namespace {

using game::Feedback;
using ui::SettingsHandler;

class FeedbackTest : public ::testing::Test {
 protected:
  FeedbackTest() {
    engine.GetDevices().haptics = haptics;
    Feedback::InstallSounds(engine, sounds);
    engine.Frame(1.0f / 60);
  }
  // Gems picked up at these frame offsets (1/60 s each) from now: the frames with pulses.
  std::vector<int> PulseFrames(const std::vector<int>& gemFrames) {
    std::vector<int> out;
    int frame = 0;
    for (int target : gemFrames) {
      for (; frame < target; ++frame) engine.Frame(1.0f / 60);
      const int before = haptics->pulses;
      Feedback::GemCollected();
      if (haptics->pulses > before) out.push_back(frame);
    }
    return out;
  }
  std::vector<float> GemPitches() const {
    std::vector<float> out;
    for (const auto& s : sounds->Started())
      if (s.sound == "gem") out.push_back(s.pitch);
    return out;
  }

  engine::Engine engine;
  std::shared_ptr<testing_support::RecordingHaptics> haptics = std::make_shared<testing_support::RecordingHaptics>();
  std::shared_ptr<engine::SoundRecorder> sounds = std::make_shared<engine::SoundRecorder>();
};

TEST_F(FeedbackTest, GemPulsesComeAtMostOnceEvery80Milliseconds) {
  struct Case {
    std::vector<int> gems;
    std::vector<int> pulses;
  };
  // Frames are 16.7 ms: a pulse needs five frames (83 ms) after the last one.
  for (const Case& c : {Case{{0, 0, 0}, {0}},                                   // three gems in one frame
                        Case{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 5, 10}},  // a dense row
                        Case{{0, 4, 8, 12}, {0, 8}},                           // 67 ms apart: every other
                        Case{{0, 5, 10}, {0, 5, 10}}}) {                       // 83 ms apart: each one
    for (int f = 0; f < 60; ++f) engine.Frame(1.0f / 60);  // well apart from the case before
    EXPECT_EQ(PulseFrames(c.gems), c.pulses);
  }
}

TEST_F(FeedbackTest, GatesAndTheTappedCardAlwaysPulseAndTheSwitchesSilenceEachPart) {
  Feedback::GemCollected();
  Feedback::GatePassed();  // in the same frame as a gem pulse: still felt
  Feedback::GatePassed();
  Feedback::CardFlipped(true);
  Feedback::CardFlipped(false);  // the others turning by themselves
  EXPECT_EQ(haptics->pulses, 4);
  ASSERT_EQ(sounds->Started().size(), 5u);
  EXPECT_EQ(sounds->Started()[1].sound, "gate");
  EXPECT_LT(sounds->Started()[4].volume, sounds->Started()[3].volume);

  SettingsHandler::SetIsHaptic(false);
  for (int f = 0; f < 30; ++f) engine.Frame(1.0f / 60);
  Feedback::GemCollected();
  Feedback::GatePassed();
  EXPECT_EQ(haptics->pulses, 4);
  EXPECT_EQ(sounds->Started().size(), 7u);

  SettingsHandler::SetIsHaptic(true);
  SettingsHandler::SetIsSound(false);
  EXPECT_TRUE(engine.GetDevices().audio->Muted());
  Feedback::GatePassed();
  EXPECT_EQ(haptics->pulses, 5);
  EXPECT_EQ(sounds->Started().size(), 7u);
  EXPECT_EQ(engine.GetPrefs().GetInt("Sound", -1), 1);
}

TEST_F(FeedbackTest, AQuickStreakOfGemsClimbsAnOctaveAndAPauseStartsOver) {
  for (int i = 0; i < 15; ++i) {
    Feedback::GemCollected();
    for (int f = 0; f < 6; ++f) engine.Frame(1.0f / 60);  // 0.1 s apart
  }
  for (int f = 0; f < 60; ++f) engine.Frame(1.0f / 60);  // a second's pause
  Feedback::GemCollected();
  const std::vector<float> p = GemPitches();
  ASSERT_EQ(p.size(), 16u);
  EXPECT_FLOAT_EQ(p[0], 1.0f);
  EXPECT_NEAR(p[1], std::pow(2.0f, 1 / 12.0f), 1e-5);
  for (size_t i = 1; i <= 12; ++i) EXPECT_GT(p[i], p[i - 1]);
  EXPECT_FLOAT_EQ(p[12], 2.0f);
  EXPECT_FLOAT_EQ(p[14], 2.0f);  // an octave at most
  EXPECT_FLOAT_EQ(p[15], 1.0f);
}

}  // namespace
}  // namespace game_test
