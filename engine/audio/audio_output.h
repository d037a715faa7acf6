#pragma once
// Where the mixer's voices sound: a device (platform/ has OpenAL), a recording of what was
// started (headless runs), or nothing. The mixer owns the pool; an output only plays voice N.
#include <span>
#include <string_view>

#include "engine/audio/sound_clip.h"

namespace engine {

struct VoiceStart {
  int clip = -1;          // index into the clips given to Open
  std::string_view name;  // the clip's name
  float gain = 1;         // 0..1, volumes applied
  float pitch = 1;        // playback rate: 2 is an octave up
  bool loop = false;
  double time = 0;        // game time of the frame that started it
};

class IAudioOutput {
 public:
  virtual ~IAudioOutput() = default;
  // Whether it plays samples: the bank then decodes them at load, otherwise it reads lengths only.
  virtual bool WantsSamples() const = 0;
  // How many voices it can play at once (the pool is never larger).
  virtual int Voices() const = 0;
  // Takes the device and the clips. False when there is no device: the game then runs silent.
  virtual bool Open(std::span<const SoundClip> clips) = 0;
  // Stops every voice and lets the device go (nothing runs while muted).
  virtual void Close() = 0;
  // Voices are 0 .. Voices()-1; a start on a busy voice replaces what it played.
  virtual void Start(int voice, const VoiceStart& start) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetGain(int voice, float gain) = 0;
};

class NullAudioOutput final : public IAudioOutput {
 public:
  bool WantsSamples() const override { return false; }
  int Voices() const override { return 16; }
  bool Open(std::span<const SoundClip>) override { return true; }
  void Close() override {}
  void Start(int, const VoiceStart&) override {}
  void Stop(int) override {}
  void SetGain(int, float) override {}
};

}  // namespace engine
