/*
 * Redraws one status line in place, at most once per interval. Update may be called every frame,
 * as it returns early until _next has passed; the destructor wipes the line only if one was
 * written.
 */
#include "app/progress_line.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>

namespace app {

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

ProgressLine::ProgressLine(std::ostream& err, bool enabled, std::string label, bool seconds,
                           std::chrono::milliseconds interval)
    : _err(err),
      _enabled(enabled),
      _label(std::move(label)),
      _seconds(seconds),
      _interval(interval),
      _next(std::chrono::steady_clock::now() + interval) {}

ProgressLine::~ProgressLine() {
  if (_written) _err << "\r\x1b[K" << std::flush;
}

void ProgressLine::Update(double done, double total) {
  if (!_enabled) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < _next) return;
  _next = now + _interval;
  // A total of 0 or less shows as 100%, which also avoids a division by zero.
  const double percent = total > 0 ? std::clamp(100.0 * done / total, 0.0, 100.0) : 100.0;
  const std::string text = _seconds ? fmt::format("{} {:.1f} s of {:.1f} s ({:.0f}%)", _label, done, total, percent)
                                    : fmt::format("{} {:.0f} of {:.0f} ({:.0f}%)", _label, done, total, percent);
  // Erasing to the end of the line after the text removes the tail of a longer one before it.
  _err << "\r" << text << "\x1b[K" << std::flush;
  _written = true;
}

}  // namespace app
