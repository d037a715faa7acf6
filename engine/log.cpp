/*
 * Sends each log line to stderr, an optional file and the registered captures, all under one mutex
 * in a shared state. Stderr filters by level, while the file and the captures receive every line.
 * A file that fails is closed and reported to the other sinks, and logging continues without it.
 * Captures register themselves for their lifetime and guard their own lines with a second mutex,
 * so tests can read while other threads log.
 */
#include "engine/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

struct LogState {
  // Taken before a capture's own mutex, never after it; keeping that order prevents a deadlock.
  std::mutex mutex;
  std::FILE* file = nullptr;
  std::string filePath;
  bool toStderr = true;
  LogLevel stderrLevel = LogLevel::Info;
  // Not owned: each capture adds itself when constructed and removes itself when destroyed.
  std::vector<LogCapture*> captures;
};

// Never destroyed: the thread pool's workers and other statics' destructors may still log while
// the process winds down, in whatever order the statics go.
LogState& State() {
  static LogState* state = new LogState;
  return *state;
}

void ToStderr(LogState& s, LogLevel level, std::string_view text) {
  if (s.toStderr && level >= s.stderrLevel) {
    // The text need not end in a null, so its length is passed; the level names are literals, so
    // data() alone is enough.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level).data(), static_cast<int>(text.size()), text.data());
  }
}

// With the mutex held: every sink but the file.
void ToOthers(LogState& s, LogLevel level, std::string_view text) {
  ToStderr(s, level, text);
  for (LogCapture* c : s.captures) c->Add(level, text);
}

void CloseFile(LogState& s) {
  if (!s.file) return;
  std::fclose(s.file);
  s.file = nullptr;
}

// With the mutex held: a failed write is said once and the file is closed, so a full disk costs
// one line, not one per line.
void FileFailed(LogState& s) {
  // Read before the file is closed, since fclose may change errno.
  const std::string reason = std::strerror(errno);
  CloseFile(s);
  // Goes straight to the other sinks: Log::Write would lock the mutex this thread already holds.
  ToOthers(s, LogLevel::Warning, "Log: could not write " + s.filePath + " (" + reason + "); the log goes on without it");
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
  ToStderr(s, level, text);
  if (s.file) {
    const std::string_view name = LogLevelName(level);
    // The chain stops at the first failed call, leaving its errno for FileFailed. Warnings and
    // errors are flushed at once; info lines may wait in the buffer.
    const bool ok = std::fputc('[', s.file) != EOF && std::fwrite(name.data(), 1, name.size(), s.file) == name.size() &&
                    std::fputs("] ", s.file) != EOF && std::fwrite(text.data(), 1, text.size(), s.file) == text.size() &&
                    std::fputc('\n', s.file) != EOF && (level == LogLevel::Info || std::fflush(s.file) == 0);
    if (!ok) FileFailed(s);
  }
  for (LogCapture* c : s.captures) c->Add(level, text);
}

bool Log::SetFile(const std::filesystem::path& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Flushed before closing so that a failure is reported while filePath still names the old file.
  // FileFailed may already have closed it, in which case CloseFile does nothing.
  if (s.file && std::fflush(s.file) != 0) FileFailed(s);
  CloseFile(s);
  s.filePath = path.string();
  // An empty path turns file logging off and counts as success.
  if (path.empty()) return true;
  s.file = std::fopen(s.filePath.c_str(), "a");
  if (!s.file) {
    ToOthers(s, LogLevel::Warning,
             "Log: could not open " + s.filePath + " (" + std::strerror(errno) + "); the log goes on without it");
    return false;
  }
  // Full buffering: a line costs a copy, not a system call.
  std::setvbuf(s.file, nullptr, _IOFBF, 64 * 1024);
  return true;
}

void Log::Flush() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file && std::fflush(s.file) != 0) FileFailed(s);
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
  // Waits for a write in progress, so once this returns no writer can still reach the capture.
  std::erase(s.captures, this);
}

void LogCapture::Add(LogLevel level, std::string_view text) {
  std::lock_guard lock(_mutex);
  _lines.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(_mutex);
  // The copy is made under the lock, so the caller can walk it while new lines arrive.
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
