// The audio mixer: its voice pool (a full pool drops the quietest sound, never the new one),
// mute (the device goes, nothing plays, the music comes back), the volumes, the music voice, the
// decoder on the shipped files and on bad bytes, and the recording of headless runs.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/sound_recorder.h"
#include "engine/file_system.h"
#include "engine/log.h"
#include "tests/support/test_support.h"

namespace engine_test {
namespace {

using engine::Audio;
using engine::SoundClip;
using engine::SoundRecorder;
using engine::VoiceStart;

// An output that keeps what it was told, and can refuse to open.
class FakeOutput final : public engine::IAudioOutput {
 public:
  explicit FakeOutput(int voices = 4) : voices(voices) {}
  bool WantsSamples() const override { return false; }
  int Voices() const override { return voices; }
  bool Open(std::span<const SoundClip>) override {
    ++opens;
    return canOpen;
  }
  void Close() override { ++closes; }
  void Start(int voice, const VoiceStart& s) override {
    starts.push_back({voice, std::string(s.name), s.gain, s.pitch, s.loop});
    playing[voice] = std::string(s.name);
  }
  void Stop(int voice) override {
    ++stops;
    playing.erase(voice);
  }
  void SetGain(int voice, float gain) override { gains.emplace_back(voice, gain); }

  struct Started {
    int voice;
    std::string name;
    float gain, pitch;
    bool loop;
  };
  int voices;
  bool canOpen = true;
  int opens = 0, closes = 0, stops = 0;
  std::vector<Started> starts;
  std::map<int, std::string> playing;
  std::vector<std::pair<int, float>> gains;
};

std::vector<SoundClip> Clips() {
  std::vector<SoundClip> clips;
  for (auto [name, seconds] : {std::pair{"gem", 0.3}, {"gate", 0.6}, {"music", 20.0}}) {
    SoundClip c;
    c.name = name;
    c.sampleRate = 22050;
    c.seconds = seconds;
    clips.push_back(c);
  }
  return clips;
}

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    audio.SetClock(&time);
    audio.Install(output, Clips());
  }
  void Advance(double seconds) {
    time.unscaledTime += seconds;
    time.time += seconds;
  }
  engine::Time time;
  std::shared_ptr<FakeOutput> output = std::make_shared<FakeOutput>();
  Audio audio;
};

TEST_F(AudioTest, EffectsTakeFreeVoicesAndAFullPoolDropsTheQuietestNeverTheNewSound) {
  // Voice 0 is the music's; 1 to 3 play effects.
  ASSERT_EQ(audio.VoiceCount(), 4);
  EXPECT_TRUE(audio.Play("gate", 0.9f));
  EXPECT_TRUE(audio.Play("gate", 0.2f));
  EXPECT_TRUE(audio.Play("gate", 0.6f));
  ASSERT_EQ(output->starts.size(), 3u);
  EXPECT_EQ(output->starts[0].voice, 1);
  EXPECT_EQ(output->starts[2].voice, 3);
  EXPECT_EQ(audio.EffectsSounding(), 3);
  // Full: the 0.2 one goes, though it is neither the oldest nor the newest.
  EXPECT_TRUE(audio.Play("gem", 0.1f));
  EXPECT_EQ(output->starts.back().voice, 2);
  EXPECT_EQ(output->stops, 1);
  EXPECT_EQ(audio.EffectsSounding(), 3);
  // Loudness fades with what is left to play: a loud sound near its end is quieter than a
  // fresh soft one, so it is the one dropped.
  Advance(1.0);
  EXPECT_TRUE(audio.Play("gate", 1.0f));  // voice 1
  Advance(0.5);                           // 0.1 of its 0.6 s left: as loud as 0.17
  EXPECT_TRUE(audio.Play("gate", 0.3f));
  EXPECT_TRUE(audio.Play("gate", 0.3f));
  EXPECT_TRUE(audio.Play("gem", 0.3f));
  EXPECT_EQ(output->starts.back().voice, 1);
  // Played out, a voice is free again without a stop.
  Advance(1.0);
  EXPECT_EQ(audio.EffectsSounding(), 0);
  const int stops = output->stops;
  EXPECT_TRUE(audio.Play("gem"));
  EXPECT_EQ(output->stops, stops);
}

TEST_F(AudioTest, VolumePitchAndUnknownNames) {
  audio.SetEffectsVolume(0.5f);
  EXPECT_TRUE(audio.Play("gem", 0.8f, 1.5f));
  EXPECT_FLOAT_EQ(output->starts.back().gain, 0.4f);
  EXPECT_FLOAT_EQ(output->starts.back().pitch, 1.5f);
  // A pitch outside an octave either way, or not a number, is held to the range.
  EXPECT_TRUE(audio.Play("gem", 1.0f, 9.0f));
  EXPECT_FLOAT_EQ(output->starts.back().pitch, 2.0f);
  EXPECT_TRUE(audio.Play("gem", 1.0f, std::nanf("")));
  EXPECT_FLOAT_EQ(output->starts.back().pitch, 1.0f);
  const size_t started = output->starts.size();
  EXPECT_FALSE(audio.Play("thunder"));
  EXPECT_FALSE(audio.Play("gem", 0.0f));
  audio.SetEffectsVolume(0.0f);
  EXPECT_FALSE(audio.Play("gem"));
  EXPECT_EQ(output->starts.size(), started);
}

TEST_F(AudioTest, MusicLoopsOnItsOwnVoiceOnceAndFollowsTheMusicVolume) {
  EXPECT_TRUE(audio.PlayMusic("music", 0.5f));
  EXPECT_TRUE(audio.PlayMusic("music", 0.5f));  // the next level: it goes on
  ASSERT_EQ(output->starts.size(), 1u);
  EXPECT_EQ(output->starts[0].voice, Audio::kMusicVoice);
  EXPECT_TRUE(output->starts[0].loop);
  EXPECT_TRUE(audio.MusicPlaying());
  audio.SetMusicVolume(0.5f);
  ASSERT_FALSE(output->gains.empty());
  EXPECT_EQ(output->gains.back().first, Audio::kMusicVoice);
  EXPECT_FLOAT_EQ(output->gains.back().second, 0.25f);
  // Effects never take the music's voice, however many there are.
  for (int i = 0; i < 10; ++i) audio.Play("gem");
  for (size_t i = 1; i < output->starts.size(); ++i) EXPECT_NE(output->starts[i].voice, Audio::kMusicVoice);
  audio.StopMusic();
  EXPECT_FALSE(audio.MusicPlaying());
  EXPECT_EQ(output->playing.count(Audio::kMusicVoice), 0u);
}

TEST_F(AudioTest, MutedLetsTheDeviceGoPlaysNothingAndBringsTheMusicBack) {
  audio.PlayMusic("music");
  audio.Play("gem");
  ASSERT_EQ(output->opens, 1);
  audio.SetMuted(true);
  EXPECT_EQ(output->closes, 1);
  EXPECT_FALSE(audio.Play("gem"));
  EXPECT_FALSE(audio.PlayMusic("music"));
  audio.SetMusicVolume(0.3f);
  EXPECT_EQ(output->starts.size(), 2u);
  EXPECT_TRUE(output->gains.empty());
  audio.SetMuted(false);
  EXPECT_EQ(output->opens, 2);
  ASSERT_EQ(output->starts.size(), 3u);
  EXPECT_EQ(output->starts.back().name, "music");
  EXPECT_TRUE(audio.Play("gem"));
}

TEST_F(AudioTest, ASuspendedGameIsSilentAndResumesToWhatThePlayersSwitchAllows) {
  audio.PlayMusic("music");
  audio.SetSuspended(true);  // the window went to the background
  EXPECT_EQ(output->closes, 1);
  EXPECT_FALSE(audio.Play("gem"));
  audio.SetMuted(true);  // the player switched sound off meanwhile
  audio.SetSuspended(false);
  EXPECT_EQ(output->opens, 1) << "still muted: no device";
  audio.SetMuted(false);
  EXPECT_EQ(output->opens, 2);
  EXPECT_EQ(output->starts.back().name, "music");
  audio.SetMuted(true);
  audio.SetSuspended(true);
  audio.SetMuted(false);
  EXPECT_EQ(output->opens, 2) << "still in the background";
  EXPECT_FALSE(audio.Muted());
}

TEST(AudioSetupTest, MutedFromTheStartNeverOpensTheDevice) {
  auto output = std::make_shared<FakeOutput>();
  Audio audio;
  audio.SetMuted(true);
  audio.Install(output, Clips());
  audio.PlayMusic("music");
  EXPECT_EQ(output->opens, 0);
  EXPECT_TRUE(output->starts.empty());
}

TEST(AudioSetupTest, WithoutADeviceTheGameRunsSilentWithOneWarning) {
  engine::LogCapture log;
  auto output = std::make_shared<FakeOutput>();
  output->canOpen = false;
  Audio audio;
  audio.Install(output, Clips());
  EXPECT_FALSE(audio.Play("gem"));
  EXPECT_FALSE(audio.PlayMusic("music"));
  EXPECT_TRUE(output->starts.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST(SoundClipTest, TheShippedSoundsDecodeAndBadFilesAreWarnedAbout) {
  engine::DiskFileSystem fs;
  engine::LogCapture log;
  const auto clips = engine::LoadSoundClips(fs, "assets/sounds", {"gem", "music", "missing"}, true);
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0].name, "gem");
  EXPECT_EQ(clips[0].channels, 1);
  EXPECT_EQ(clips[0].sampleRate, 22050);
  EXPECT_NEAR(clips[0].seconds, 0.32, 0.01);
  EXPECT_EQ(clips[0].samples.size(), static_cast<size_t>(clips[0].seconds * 22050 + 0.5));
  // A pickup must sound in its frame: the gem is loud within its first 10 ms.
  int16_t early = 0;
  for (size_t i = 0; i < 220; ++i) early = std::max<int16_t>(early, static_cast<int16_t>(std::abs(clips[0].samples[i])));
  EXPECT_GT(early, 3000);
  EXPECT_GT(clips[1].seconds, 10.0);  // the music loop
  ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1u);
  EXPECT_NE(log.Lines()[0].text.find("missing.ogg"), std::string::npos);

  // Length only, for an output that plays nothing.
  const auto lengths = engine::LoadSoundClips(fs, "assets/sounds", {"gem"}, false);
  ASSERT_EQ(lengths.size(), 1u);
  EXPECT_TRUE(lengths[0].samples.empty());
  EXPECT_DOUBLE_EQ(lengths[0].seconds, clips[0].seconds);

  std::string bytes;
  {
    std::ifstream in("assets/sounds/gem.ogg", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
  }
  for (const std::string& bad : {std::string(), std::string("OggS not really"), bytes.substr(0, 200),
                                 std::string(4000, '\xff')}) {
    std::string error;
    EXPECT_FALSE(engine::DecodeOggVorbis(bad, "bad", true, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(SoundRecorderTest, LinesAreTheSoundTheGameTimeAndTheVolume) {
  struct Case {
    double time;
    float gain;
    const char* line;
  };
  for (const Case& c : {Case{12.35, 0.8f, R"({"sound":"gem","time":12.35,"volume":0.8})"},
                        Case{0, 1.0f, R"({"sound":"gem","time":0,"volume":1})"},
                        Case{1.0 / 60, 0.55f, R"({"sound":"gem","time":0.017,"volume":0.55})"},
                        Case{100.0004, 0.0001f, R"({"sound":"gem","time":100,"volume":0})"}}) {
    EXPECT_EQ(SoundRecorder::Line(VoiceStart{0, "gem", c.gain, 1.3f, false, c.time}), c.line);
  }
}

TEST(SoundRecorderTest, AHeadlessRunWritesEverySoundStartedInOrder) {
  testing_support::TempDir dir;
  const auto file = dir.Path() / "sounds.jsonl";
  engine::Time time;
  {
    Audio audio;
    audio.SetClock(&time);
    audio.Install(std::make_shared<SoundRecorder>(file), Clips());
    EXPECT_FALSE(std::filesystem::exists(file));  // nothing played, no file
    audio.PlayMusic("music", 0.5f);
    time.time = 1.5;
    audio.Play("gem", 0.8f);
    audio.Play("gate");
    audio.SetMuted(true);
    audio.Play("gem");
  }
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  EXPECT_EQ(lines, (std::vector<std::string>{R"({"sound":"music","time":0,"volume":0.5})",
                                             R"({"sound":"gem","time":1.5,"volume":0.8})",
                                             R"({"sound":"gate","time":1.5,"volume":1})"}));
}

}  // namespace
}  // namespace engine_test
