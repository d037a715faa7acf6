#include "engine/log.h"

#include <cstdio>
#include <fstream>

namespace engine {
namespace {
struct LogState {
  std::mutex mutex;
  std::ofstream file;
  bool toStderr = true;
  LogLevel stderrLevel = LogLevel::Info;
  std::vector<LogCapture*> captures;
};
LogState& State() {
  static LogState state;
  return state;
}
}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.toStderr && level >= s.stderrLevel) {
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level).data(), static_cast<int>(text.size()), text.data());
  }
  if (s.file.is_open()) {
    s.file << '[' << LogLevelName(level) << "] " << text << '\n';
    s.file.flush();
  }
  for (LogCapture* c : s.captures) c->Add(level, text);
}

void Log::SetFile(const std::filesystem::path& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file.is_open()) s.file.close();
  if (!path.empty()) s.file.open(path, std::ios::app);
}

void Log::SetStderr(bool on) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.toStderr = on;
}

void Log::SetStderrLevel(LogLevel minimum) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.stderrLevel = minimum;
}

LogCapture::LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

LogCapture::~LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase(s.captures, this);
}

void LogCapture::Add(LogLevel level, std::string_view text) {
  std::lock_guard lock(_mutex);
  _lines.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(_mutex);
  return _lines;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::lock_guard lock(_mutex);
  std::vector<std::string> out;
  for (const auto& l : _lines)
    if (l.level == level) out.push_back(l.text);
  return out;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(_mutex);
  for (const auto& l : _lines)
    if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
  return false;
}

size_t LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(_mutex);
  size_t n = 0;
  for (const auto& l : _lines) n += l.level == level;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(_mutex);
  _lines.clear();
}

}  // namespace engine
