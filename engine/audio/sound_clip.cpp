/*
 * Turns Ogg Vorbis files into clips, either with their samples or with the length alone.
 * LoadSoundClips reads each file whole and hands the bytes to DecodeOggVorbis, which checks size,
 * format and length before it allocates for samples. A failure there comes back as an empty
 * optional with a reason, which the loader logs before going on to the next name.
 */
#include "engine/audio/sound_clip.h"

#include <climits>
#include <memory>
#include <string>

#include "engine/file_system.h"
#include "engine/log.h"

// The decoder's implementation lives in this file only; it reads from memory.
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_NO_PUSHDATA_API 1
#include <stb/stb_vorbis.h>

namespace engine {
namespace {

// Sounds are short effects and one music loop; anything longer than this is not one of ours.
constexpr double kMaxSeconds = 120;

struct VorbisCloser {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

}  // namespace

std::optional<SoundClip> DecodeOggVorbis(std::string_view bytes, std::string name, bool withSamples,
                                         std::string& error) {
  // stb_vorbis takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "too large for a sound";
    return std::nullopt;
  }
  int code = 0;
  std::unique_ptr<stb_vorbis, VorbisCloser> v(
      stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                             &code, nullptr));
  if (!v) {
    error = "not an Ogg Vorbis stream (stb_vorbis error " + std::to_string(code) + ")";
    return std::nullopt;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(v.get());
  if (info.channels < 1 || info.channels > 2 || info.sample_rate < 8000 || info.sample_rate > 96000) {
    error = "expected 1 or 2 channels at 8000 to 96000 Hz";
    return std::nullopt;
  }
  // Counted per channel: 88200 at 44100 Hz is 2 s, mono or stereo.
  const unsigned frames = stb_vorbis_stream_length_in_samples(v.get());
  SoundClip clip;
  clip.name = std::move(name);
  clip.channels = info.channels;
  clip.sampleRate = static_cast<int>(info.sample_rate);
  clip.seconds = static_cast<double>(frames) / info.sample_rate;
  // Checked before the resize, so the buffer is bounded: 120 s of stereo at 96000 Hz is 23,040,000
  // samples, about 46 MB.
  if (frames == 0 || clip.seconds > kMaxSeconds) {
    error = "empty, or longer than " + std::to_string(static_cast<int>(kMaxSeconds)) + " s";
    return std::nullopt;
  }
  if (!withSamples) return clip;
  clip.samples.resize(static_cast<size_t>(frames) * info.channels);
  size_t done = 0;
  while (done < frames) {
    // The decoder returns samples per channel but takes the room left as a count of shorts, hence
    // the factor of channels in both the offset and the size.
    const int got = stb_vorbis_get_samples_short_interleaved(v.get(), info.channels, clip.samples.data() + done * info.channels,
                                                             static_cast<int>((frames - done) * info.channels));
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  if (done == 0) {
    error = "no samples could be decoded";
    return std::nullopt;
  }
  // A stream that stops early keeps what was decoded, and its length is shortened to match, since
  // voice end times are reckoned from seconds.
  clip.samples.resize(done * info.channels);
  clip.seconds = static_cast<double>(done) / info.sample_rate;
  return clip;
}

std::vector<SoundClip> LoadSoundClips(IFileSystem& fs, const std::filesystem::path& folder,
                                      const std::vector<std::string>& names, bool withSamples) {
  std::vector<SoundClip> clips;
  if (!fs.Exists(folder)) {
    Log::WarningF("{}: no sounds there; the game plays silent", folder.string());
    return clips;
  }
  clips.reserve(names.size());
  for (const std::string& name : names) {
    const std::filesystem::path file = folder / (name + ".ogg");
    std::optional<std::string> bytes = fs.ReadAll(file);
    if (!bytes) {
      Log::WarningF("{}: the sound cannot be read; it stays silent", file.string());
      // A skipped file leaves no gap, so an index into clips need not match the one in names.
      continue;
    }
    std::string error;
    if (auto clip = DecodeOggVorbis(*bytes, name, withSamples, error)) {
      clips.push_back(std::move(*clip));
    } else {
      Log::WarningF("{}: {}; the sound stays silent", file.string(), error);
    }
  }
  return clips;
}

}  // namespace engine
