#pragma once
// The platform log: three levels, standard error and a file in the data folder, and a capture
// that tests use to read what was written.
//
// The file is buffered: information lines reach it in batches, a warning or an error flushes it
// at once (so the lines before a crash report are on disk), and so do Flush and SetFile. The
// log's state is created on first use and never destroyed, so threads and static destructors
// may log until the process ends; the C runtime flushes the file at exit.
#include <fmt/format.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }

  template <class... A>
  static void InfoF(fmt::format_string<A...> f, A&&... a) { WriteF(LogLevel::Info, f, std::forward<A>(a)...); }
  template <class... A>
  static void WarningF(fmt::format_string<A...> f, A&&... a) { WriteF(LogLevel::Warning, f, std::forward<A>(a)...); }
  template <class... A>
  static void ErrorF(fmt::format_string<A...> f, A&&... a) { WriteF(LogLevel::Error, f, std::forward<A>(a)...); }
  // Formatted into a buffer on the stack, so that a line logged during play (a pickup's count)
  // does not reach the heap unless it is long.
  template <class... A>
  static void WriteF(LogLevel level, fmt::format_string<A...> f, A&&... a) {
    fmt::memory_buffer line;
    fmt::format_to(std::back_inserter(line), f, std::forward<A>(a)...);
    Write(level, std::string_view(line.data(), line.size()));
  }

  // Also append every line to this file (empty path: stop), flushing and closing the previous
  // one. Opened in append mode. False (with one warning) when it cannot be opened: the lines
  // then go to the other sinks only.
  static bool SetFile(const std::filesystem::path& path);
  // Pushes buffered lines to the file (the frontend calls it when the game is paused).
  static void Flush();
  // Standard error output on or off (the headless runner's --quiet).
  static void SetStderr(bool on);
  // Lines below this level are not written to standard error (captures still see them).
  static void SetStderrLevel(LogLevel minimum);
};

// Collects every line written while it lives; the lines still go to the other sinks.
// Thread-safe: the save worker logs from its own thread.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  std::vector<std::string> Texts(LogLevel level) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  size_t Count(LogLevel level) const;
  void Clear();

  void Add(LogLevel level, std::string_view text);

 private:
  mutable std::mutex _mutex;
  std::vector<LogLine> _lines;
};

}  // namespace engine
