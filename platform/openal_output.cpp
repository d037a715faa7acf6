/*
 * Plays sound clips through OpenAL by index: a clip number picks a buffer and a voice number picks
 * a source. Open must succeed first; it leaves its context current, and the playing calls rely on
 * that without selecting it again. Before that, and after Close, Start, Stop and SetGain do
 * nothing and Playing answers false. Close also cleans up after an Open that fails halfway.
 */
#include "platform/openal_output.h"

#include "engine/log.h"

namespace platform {

OpenAlOutput::~OpenAlOutput() { Close(); }

bool OpenAlOutput::Open(std::span<const engine::SoundClip> clips) {
  // A second Open keeps the clips already loaded and ignores the new ones.
  if (_context) return true;
  _device = alcOpenDevice(nullptr);
  if (!_device) return false;
  _context = alcCreateContext(_device, nullptr);
  if (!_context || !alcMakeContextCurrent(_context)) {
    engine::Log::Warning("OpenAL: the sound device opened, but no context could be made on it");
    Close();
    return false;
  }
  // Clears any stale error, since OpenAL keeps the first one until it is read; the check at the
  // end of Open then speaks for the calls below.
  alGetError();
  _buffers.assign(clips.size(), 0);
  if (!clips.empty()) alGenBuffers(static_cast<ALsizei>(clips.size()), _buffers.data());
  for (size_t i = 0; i < clips.size(); ++i) {
    const engine::SoundClip& c = clips[i];
    // An empty clip keeps its unfilled buffer, so later clip numbers still match.
    if (c.samples.empty()) continue;
    alBufferData(_buffers[i], c.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, c.samples.data(),
                 static_cast<ALsizei>(c.samples.size() * sizeof(int16_t)), c.sampleRate);
  }
  _sources.assign(kVoices, 0);
  alGenSources(kVoices, _sources.data());
  // The game's sounds have no place in space: every source plays at the listener.
  for (ALuint s : _sources) {
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0, 0, 0);
  }
  if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
    engine::Log::WarningF("OpenAL: the sounds could not be loaded (error 0x{:x})", static_cast<unsigned>(error));
    Close();
    return false;
  }
  return true;
}

void OpenAlOutput::Close() {
  if (_context) {
    alcMakeContextCurrent(_context);
    // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
    // source.
    if (!_sources.empty()) {
      for (ALuint s : _sources) alSourceStop(s);
      alDeleteSources(static_cast<ALsizei>(_sources.size()), _sources.data());
    }
    if (!_buffers.empty()) alDeleteBuffers(static_cast<ALsizei>(_buffers.size()), _buffers.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(_context);
  }
  if (_device) alcCloseDevice(_device);
  _context = nullptr;
  _device = nullptr;
  _sources.clear();
  _buffers.clear();
}

void OpenAlOutput::Start(int voice, const engine::VoiceStart& start) {
  if (!_context || voice < 0 || voice >= static_cast<int>(_sources.size())) return;
  if (start.clip < 0 || start.clip >= static_cast<int>(_buffers.size())) return;
  const ALuint s = _sources[voice];
  // The buffer of a playing source cannot be changed, so a busy voice is cut off first.
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, static_cast<ALint>(_buffers[start.clip]));
  alSourcef(s, AL_GAIN, start.gain);
  alSourcef(s, AL_PITCH, start.pitch);
  alSourcei(s, AL_LOOPING, start.loop ? AL_TRUE : AL_FALSE);
  alSourcePlay(s);
}

void OpenAlOutput::Stop(int voice) {
  if (_context && voice >= 0 && voice < static_cast<int>(_sources.size())) alSourceStop(_sources[voice]);
}

void OpenAlOutput::SetGain(int voice, float gain) {
  if (_context && voice >= 0 && voice < static_cast<int>(_sources.size())) alSourcef(_sources[voice], AL_GAIN, gain);
}

bool OpenAlOutput::Playing(int voice) const {
  if (!_context || voice < 0 || voice >= static_cast<int>(_sources.size())) return false;
  ALint state = 0;
  alGetSourcei(_sources[voice], AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

}  // namespace platform
