#pragma once
// The sounds of a game, by name: each one a small Ogg Vorbis file decoded once, at load, to 16-bit
// samples (stb_vorbis). A bank that feeds no speaker (a headless run) reads only the length of
// each file, which is all the voice pool needs.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class IFileSystem;

struct SoundClip {
  std::string name;             // the file's stem: "gem" for gem.ogg
  int channels = 1;
  int sampleRate = 0;
  double seconds = 0;
  std::vector<int16_t> samples;  // interleaved; empty when the bank was loaded without samples
};

// Decodes one Ogg Vorbis file's bytes. Nothing, with the reason in error, when the bytes are not
// a Vorbis stream of one or two channels.
std::optional<SoundClip> DecodeOggVorbis(std::string_view bytes, std::string name, bool withSamples,
                                         std::string& error);

// Loads folder/NAME.ogg for every name, in that order. A file that is missing or cannot be
// decoded is one warning naming the file; the other sounds load. A missing folder is one warning.
std::vector<SoundClip> LoadSoundClips(IFileSystem& fs, const std::filesystem::path& folder,
                                      const std::vector<std::string>& names, bool withSamples);

}  // namespace engine
