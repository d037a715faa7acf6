#pragma once
// The audio mixer's voices on OpenAL: OpenAL Soft on the desktop, emscripten's OpenAL (on Web
// Audio) in the browser. Plain OpenAL 1.1, no extensions: one buffer per clip, uploaded at open,
// and one source per voice, all made at open, so that playing creates nothing.
// For a machine without a sound card, OpenAL Soft's null or wave-file backend (ALSOFT_DRIVERS,
// ALSOFT_CONF) stands in for the device.
#include <AL/al.h>
#include <AL/alc.h>

#include <vector>

#include "engine/audio/audio_output.h"

namespace platform {

class OpenAlOutput final : public engine::IAudioOutput {
 public:
  static constexpr int kVoices = 16;

  OpenAlOutput() = default;
  ~OpenAlOutput() override;
  OpenAlOutput(const OpenAlOutput&) = delete;
  OpenAlOutput& operator=(const OpenAlOutput&) = delete;

  bool WantsSamples() const override { return true; }
  int Voices() const override { return kVoices; }
  bool Open(std::span<const engine::SoundClip> clips) override;
  void Close() override;
  void Start(int voice, const engine::VoiceStart& start) override;
  void Stop(int voice) override;
  void SetGain(int voice, float gain) override;

  bool IsOpen() const { return _context != nullptr; }
  // Whether the voice's source is playing now (tests).
  bool Playing(int voice) const;

 private:
  ALCdevice* _device = nullptr;
  ALCcontext* _context = nullptr;
  std::vector<ALuint> _buffers;  // by clip
  std::vector<ALuint> _sources;  // by voice
};

}  // namespace platform
