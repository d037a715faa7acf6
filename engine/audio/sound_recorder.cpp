#include "engine/audio/sound_recorder.h"

#include <fmt/format.h>

#include <cmath>
#include <iterator>
#include <system_error>

#include "engine/log.h"

namespace engine {
namespace {

// A JSON number with at most three decimals and no trailing zeros: 12.35, 0.8, 1.
void AppendNumber(fmt::memory_buffer& out, double value) {
  if (!std::isfinite(value)) value = 0;
  char text[64];
  auto end = fmt::format_to_n(text, sizeof text, "{:.3f}", value).out;
  char* last = end;
  while (last > text && last[-1] == '0') --last;
  if (last > text && last[-1] == '.') --last;
  if (last == text || (last - text == 1 && text[0] == '-')) {
    out.push_back('0');
    return;
  }
  out.append(text, last);
}

// Names are file stems of our own; anything JSON would need escaped is written as a '?'.
void AppendName(fmt::memory_buffer& out, std::string_view name) {
  for (char c : name) out.push_back(c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 ? '?' : c);
}

void Format(fmt::memory_buffer& out, const VoiceStart& s) {
  out.append(std::string_view("{\"sound\":\""));
  AppendName(out, s.name);
  out.append(std::string_view("\",\"time\":"));
  AppendNumber(out, s.time);
  out.append(std::string_view(",\"volume\":"));
  AppendNumber(out, s.gain);
  out.push_back('}');
}

}  // namespace

SoundRecorder::SoundRecorder(std::filesystem::path file) : _file(std::move(file)) {}

SoundRecorder::~SoundRecorder() {
  if (_out) std::fclose(_out);
}

std::string SoundRecorder::Line(const VoiceStart& start) {
  fmt::memory_buffer line;
  Format(line, start);
  return fmt::to_string(line);
}

void SoundRecorder::Start(int, const VoiceStart& start) {
  if (_file.empty()) {
    _started.push_back(SoundStarted{std::string(start.name), start.time, start.gain, start.pitch, start.loop});
    return;
  }
  // Opened at the first sound, so that a run that plays none leaves no file.
  if (!_out && !_warned) {
    std::error_code ec;
    if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), ec);
    _out = std::fopen(_file.c_str(), "ab");
    if (!_out) {
      _warned = true;
      Log::WarningF("{}: the sounds cannot be recorded", _file.string());
    }
  }
  if (!_out) return;
  fmt::memory_buffer line;
  Format(line, start);
  line.push_back('\n');
  // Written through, so that the file is whole whenever the run stops.
  if (std::fwrite(line.data(), 1, line.size(), _out) != line.size() || std::fflush(_out) != 0) {
    if (!_warned) {
      _warned = true;
      Log::WarningF("{}: the sounds cannot be written in full", _file.string());
    }
  }
}

}  // namespace engine
