#pragma once
// The sound the game plays: named effects at a volume and pitch, one looping music track, mute
// and the two volumes. A fixed pool of voices is mixed by the output (platform/ has OpenAL; a
// headless run records what was started); playing allocates nothing, and when every voice is
// busy the quietest sound stops for the new one, so the newest pickup is always heard.
// Main thread only.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/audio/sound_clip.h"
#include "engine/time.h"

namespace engine {

class Audio {
 public:
  static constexpr int kMaxVoices = 16;
  static constexpr int kMusicVoice = 0;  // the others play effects

  Audio();
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // The engine's time: game time stamps what was started, unscaled time measures how long a
  // voice sounds. Without one (tests), both are 0 until set.
  void SetClock(const Time* time) { _clock = time; }

  // Takes the output and the clips (decoded when the output plays samples). The output is opened
  // unless the audio is muted; a run without a device goes on silent, with one warning.
  void Install(std::shared_ptr<IAudioOutput> output, std::vector<SoundClip> clips);
  // The same, loading folder/NAME.ogg for every name.
  void Install(std::shared_ptr<IAudioOutput> output, IFileSystem& fs, const std::filesystem::path& folder,
               const std::vector<std::string>& names);
  bool HasSound(std::string_view name) const { return FindClip(name) >= 0; }
  const std::vector<SoundClip>& Clips() const { return _clips; }

  // Starts the named effect at volume (0..1, times the effects volume) and pitch (0.5..2).
  // False when muted, silent, without a device, or for a name not loaded.
  bool Play(std::string_view name, float volume = 1, float pitch = 1);
  // Loops the named track on the music voice; the same track already playing goes on as it is.
  bool PlayMusic(std::string_view name, float volume = 1);
  void StopMusic();
  bool MusicPlaying() const;

  // Muted: every voice stops and the output lets the device go; nothing is started or mixed
  // until unmuted, when the music that was asked for starts again.
  void SetMuted(bool muted);
  bool Muted() const { return _muted; }
  // The same while the game stands still (in the background, minimised), apart from the
  // player's switch: resuming brings back what the player's setting allows.
  void SetSuspended(bool suspended);
  bool Suspended() const { return _suspended; }
  void SetEffectsVolume(float volume);
  float EffectsVolume() const { return _effectsVolume; }
  void SetMusicVolume(float volume);
  float MusicVolume() const { return _musicVolume; }

  // The effect every button click plays (empty: none), at this volume.
  void SetClickSound(std::string name, float volume = 1);
  void PlayClick();

  // Effects sounding now (not the music).
  int EffectsSounding() const;
  int VoiceCount() const { return _voiceCount; }

 private:
  struct Voice {
    int clip = -1;
    float gain = 0;
    double start = 0;
    double end = 0;  // unscaled time when it has played out (a looping voice never does)
  };

  int FindClip(std::string_view name) const;
  double Now() const { return _clock ? _clock->unscaledTime : 0; }
  double GameTime() const { return _clock ? _clock->time : 0; }
  bool Silent() const { return _muted || _suspended; }
  bool Ready() const { return !Silent() && _open; }
  void SilenceChanged();
  void OpenOutput();
  void CloseOutput();
  int PickEffectVoice(double now) const;
  void StartMusicVoice();
  float MusicGain() const { return _musicBase * _musicVolume; }

  const Time* _clock = nullptr;
  std::shared_ptr<IAudioOutput> _output;
  std::vector<SoundClip> _clips;
  std::array<Voice, kMaxVoices> _voices{};
  int _voiceCount = 0;
  bool _open = false;
  bool _muted = false;
  bool _suspended = false;
  bool _warnedNoDevice = false;
  float _effectsVolume = 1;
  float _musicVolume = 1;
  int _musicClip = -1;  // the track asked for, kept while muted
  float _musicBase = 1;
  std::string _clickSound;
  float _clickVolume = 1;
};

}  // namespace engine
