/*
 * Keeps a table of what each output voice plays and until when, and passes starts, stops and gains
 * on to the output. The output never reports that a sound has ended, so end times are reckoned
 * from clip length and pitch in unscaled time. Muting and suspending both close the output and
 * clear the table, while the requested track and its volume stay, so that reopening can start it
 * again.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log.h"

namespace engine {
namespace {

// A NaN would pass through std::clamp unchanged, so anything not finite becomes 0, infinity
// included.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

Audio::Audio() : _output(std::make_shared<NullAudioOutput>()) {}

Audio::~Audio() { CloseOutput(); }

void Audio::Install(std::shared_ptr<IAudioOutput> output, std::vector<SoundClip> clips) {
  // Closed first, while _output still names the old output and the clips it was opened with still
  // exist.
  CloseOutput();
  _output = output ? std::move(output) : std::make_shared<NullAudioOutput>();
  _clips = std::move(clips);
  // _voices has kMaxVoices entries: an output offering 32 voices is used for 16.
  _voiceCount = std::clamp(_output->Voices(), 0, kMaxVoices);
  _warnedNoDevice = false;
  if (!Silent()) OpenOutput();
}

void Audio::Install(std::shared_ptr<IAudioOutput> output, IFileSystem& fs, const std::filesystem::path& folder,
                    const std::vector<std::string>& names) {
  // Asked before the call below moves output away.
  const bool withSamples = output && output->WantsSamples();
  Install(std::move(output), LoadSoundClips(fs, folder, names, withSamples));
}

int Audio::FindClip(std::string_view name) const {
  for (size_t i = 0; i < _clips.size(); ++i)
    if (_clips[i].name == name) return static_cast<int>(i);
  return -1;
}

void Audio::OpenOutput() {
  // Voice 0 is the music's, so with fewer than two voices there is none for effects and the output
  // stays closed.
  if (_open || _clips.empty() || _voiceCount < 2) return;
  _open = _output->Open(_clips);
  if (!_open && !_warnedNoDevice) {
    _warnedNoDevice = true;
    Log::Warning("No sound device could be opened; the game plays silent");
  }
  if (_open && _musicClip >= 0) StartMusicVoice();
}

void Audio::CloseOutput() {
  if (_open) _output->Close();
  _open = false;
  _voices.fill(Voice{});
}

int Audio::PickEffectVoice(double now) const {
  // A free voice if there is one; otherwise the one that sounds quietest now (its gain times
  // the part still to play: the sounds fade out), so that a new pickup is always heard.
  int best = -1;
  float quietest = std::numeric_limits<float>::infinity();
  for (int v = kMusicVoice + 1; v < _voiceCount; ++v) {
    const Voice& voice = _voices[v];
    if (voice.clip < 0 || voice.end <= now) return v;
    // A 2 s sound at gain 0.8 with 0.5 s left counts as 0.8 * 0.25 = 0.2, so it gives way before
    // one just started at gain 0.3. On a tie the lower voice number goes.
    const double length = voice.end - voice.start;
    const float left = length > 0 ? static_cast<float>((voice.end - now) / length) : 0.0f;
    const float loudness = voice.gain * left;
    if (loudness < quietest) {
      quietest = loudness;
      best = v;
    }
  }
  return best;
}

bool Audio::Play(std::string_view name, float volume, float pitch) {
  if (!Ready()) return false;
  const int clip = FindClip(name);
  if (clip < 0) return false;
  const float gain = Clamp01(volume) * _effectsVolume;
  if (gain <= 0) return false;
  pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.5f, 2.0f) : 1.0f;
  const double now = Now();
  const int v = PickEffectVoice(now);
  if (v < 0) return false;
  if (_voices[v].clip >= 0 && _voices[v].end > now) _output->Stop(v);
  // A 3 s clip ends after 1.5 s at pitch 2 and after 6 s at pitch 0.5; the clamp above keeps the
  // divisor off zero.
  _voices[v] = Voice{clip, gain, now, now + _clips[clip].seconds / pitch};
  _output->Start(v, VoiceStart{clip, _clips[clip].name, gain, pitch, false, GameTime()});
  return true;
}

void Audio::StartMusicVoice() {
  const float gain = MusicGain();
  _voices[kMusicVoice] = Voice{_musicClip, gain, Now(), std::numeric_limits<double>::infinity()};
  _output->Start(kMusicVoice, VoiceStart{_musicClip, _clips[_musicClip].name, gain, 1.0f, true, GameTime()});
}

bool Audio::PlayMusic(std::string_view name, float volume) {
  const int clip = FindClip(name);
  if (clip < 0) return false;
  const bool same = clip == _musicClip;
  _musicClip = clip;
  _musicBase = Clamp01(volume);
  // The request is stored before this check, so a track asked for while muted returns false here
  // and starts once the output opens.
  if (!Ready()) return false;
  if (same && _voices[kMusicVoice].clip == clip) {
    _output->SetGain(kMusicVoice, MusicGain());
    return true;
  }
  StartMusicVoice();
  return true;
}

void Audio::StopMusic() {
  // Forgotten even while muted, or unmuting would start the track again.
  _musicClip = -1;
  if (_open && _voices[kMusicVoice].clip >= 0) _output->Stop(kMusicVoice);
  _voices[kMusicVoice] = Voice{};
}

bool Audio::MusicPlaying() const { return Ready() && _voices[kMusicVoice].clip >= 0; }

void Audio::SetMuted(bool muted) {
  if (muted == _muted) return;
  _muted = muted;
  SilenceChanged();
}

void Audio::SetSuspended(bool suspended) {
  if (suspended == _suspended) return;
  _suspended = suspended;
  SilenceChanged();
}

void Audio::SilenceChanged() {
  // Lifting only one of mute and suspend leaves Silent() true; closing again then changes nothing.
  if (Silent()) {
    CloseOutput();
  } else {
    OpenOutput();
  }
}

// Counts from the next Play on; effects already sounding keep their gain.
void Audio::SetEffectsVolume(float volume) { _effectsVolume = Clamp01(volume); }

void Audio::SetMusicVolume(float volume) {
  _musicVolume = Clamp01(volume);
  if (Ready() && _voices[kMusicVoice].clip >= 0) {
    _voices[kMusicVoice].gain = MusicGain();
    _output->SetGain(kMusicVoice, MusicGain());
  }
}

void Audio::SetClickSound(std::string name, float volume) {
  _clickSound = std::move(name);
  _clickVolume = Clamp01(volume);
}

void Audio::PlayClick() {
  if (!_clickSound.empty()) Play(_clickSound, _clickVolume);
}

int Audio::EffectsSounding() const {
  const double now = Now();
  int n = 0;
  for (int v = kMusicVoice + 1; v < _voiceCount; ++v)
    if (_voices[v].clip >= 0 && _voices[v].end > now) ++n;
  return n;
}

}  // namespace engine
