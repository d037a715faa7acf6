// The OpenAL output on OpenAL Soft's wave-file backend, which writes what would be heard to a
// WAV file (no sound card needed): a gem started on a voice plays, ends by itself and is in the
// file; muted, the device is let go; the music loops until stopped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/file_system.h"
#include "platform/openal_output.h"
#include "tests/support/test_support.h"

namespace {

using platform::OpenAlOutput;

// The loudest sample of a WAV file's data chunk (16-bit, 32-bit integer or float samples), 0..1.
double Peak(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string b = s.str();
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0) return -1;
  uint16_t format = 0, bits = 0;
  double peak = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    uint32_t size = 0;
    std::memcpy(&size, b.data() + at + 4, 4);
    const std::string id = b.substr(at, 4);
    const size_t body = at + 8;
    if (id == "fmt ") {
      std::memcpy(&format, b.data() + body, 2);
      std::memcpy(&bits, b.data() + body + 14, 2);
      if (format == 0xFFFE && size >= 26) std::memcpy(&format, b.data() + body + 24, 2);  // the sub-format
    } else if (id == "data") {
      const size_t end = std::min(b.size(), body + size);
      for (size_t i = body; i + bits / 8 <= end; i += bits / 8) {
        double v = 0;
        if (bits == 16) {
          int16_t x;
          std::memcpy(&x, b.data() + i, 2);
          v = x / 32768.0;
        } else if (bits == 32 && format == 3) {
          float x;
          std::memcpy(&x, b.data() + i, 4);
          v = x;
        } else if (bits == 32) {
          int32_t x;
          std::memcpy(&x, b.data() + i, 4);
          v = x / 2147483648.0;
        }
        peak = std::max(peak, std::abs(v));
      }
    }
    at = body + size + (size & 1);
  }
  return peak;
}

// OpenAL Soft reads its configuration once a process, so every test shares one file to write.
class OpenAlOutputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new testing_support::TempDir;
    wav = dir->Path() / "heard.wav";
    const auto conf = dir->Path() / "alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = " << wav.string() << "\n";
    setenv("ALSOFT_CONF", conf.c_str(), 1);
  }
  static void TearDownTestSuite() {
    unsetenv("ALSOFT_CONF");
    delete dir;
    dir = nullptr;
  }
  OpenAlOutputTest() {
    engine::DiskFileSystem fs;
    clips = engine::LoadSoundClips(fs, "assets/sounds", {"gem", "music"}, true);
  }

  static inline testing_support::TempDir* dir = nullptr;
  static inline std::filesystem::path wav;
  std::vector<engine::SoundClip> clips;
};

TEST_F(OpenAlOutputTest, AGemPlaysOnItsVoiceEndsByItselfAndIsHeard) {
  ASSERT_EQ(clips.size(), 2u);
  {
    OpenAlOutput out;
    ASSERT_TRUE(out.Open(clips)) << "OpenAL Soft's wave backend did not open";
    out.Start(3, engine::VoiceStart{0, "gem", 0.8f, 1.0f, false, 0});
    EXPECT_TRUE(out.Playing(3));
    EXPECT_FALSE(out.Playing(4));
    // The backend plays in real time: the 0.32 s gem is over well within a second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (out.Playing(3) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(out.Playing(3));
    // Out-of-range voices and clips are ignored.
    out.Start(99, engine::VoiceStart{0, "gem", 1, 1, false, 0});
    out.Start(1, engine::VoiceStart{7, "nothing", 1, 1, false, 0});
    EXPECT_FALSE(out.Playing(1));
  }  // closed: the file is complete
  EXPECT_GT(Peak(wav), 0.1);
}

TEST_F(OpenAlOutputTest, TheMixerOnOpenAlLoopsMusicAndMutedLetsTheDeviceGo) {
  auto out = std::make_shared<OpenAlOutput>();
  engine::Audio audio;
  audio.Install(out, clips);
  ASSERT_TRUE(out->IsOpen());
  EXPECT_TRUE(audio.PlayMusic("music", 0.5f));
  EXPECT_TRUE(out->Playing(engine::Audio::kMusicVoice));
  audio.SetMuted(true);
  EXPECT_FALSE(out->IsOpen());
  EXPECT_FALSE(audio.Play("gem"));
  audio.SetMuted(false);
  ASSERT_TRUE(out->IsOpen());
  EXPECT_TRUE(out->Playing(engine::Audio::kMusicVoice));
  audio.StopMusic();
  EXPECT_FALSE(out->Playing(engine::Audio::kMusicVoice));
}

}  // namespace
