#pragma once
// The output of a headless run: every sound started becomes one JSON object a line in
// DATA_DIR/sounds.jsonl, {"sound":"gem","time":12.35,"volume":0.8} (game time of the frame, the
// gain it was started at), so tests see what a player would hear, in order. Without a file the
// starts are kept in memory (tests). Lines are formatted on the stack: recording allocates
// nothing per sound.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_output.h"

namespace engine {

struct SoundStarted {
  std::string sound;
  double time = 0;
  float volume = 0;
  float pitch = 1;
  bool loop = false;
};

class SoundRecorder final : public IAudioOutput {
 public:
  static constexpr const char* kFileName = "sounds.jsonl";

  // An empty path keeps the starts in memory only; a file is appended to, and made at the
  // first sound.
  explicit SoundRecorder(std::filesystem::path file = {});
  ~SoundRecorder() override;
  SoundRecorder(const SoundRecorder&) = delete;
  SoundRecorder& operator=(const SoundRecorder&) = delete;

  bool WantsSamples() const override { return false; }
  int Voices() const override { return 16; }
  bool Open(std::span<const SoundClip>) override { return true; }
  void Close() override {}
  void Start(int voice, const VoiceStart& start) override;
  void Stop(int) override {}
  void SetGain(int, float) override {}

  // The starts kept in memory (only without a file).
  const std::vector<SoundStarted>& Started() const { return _started; }
  // The line written for a start, without its newline.
  static std::string Line(const VoiceStart& start);

 private:
  std::filesystem::path _file;
  std::FILE* _out = nullptr;
  bool _warned = false;
  std::vector<SoundStarted> _started;
};

}  // namespace engine
