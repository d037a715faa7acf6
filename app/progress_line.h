#pragma once
// A progress line on stderr for long headless runs ("autoplay: frame 1200 of 6000 (20%)"),
// rewritten in place. Only when stderr is a terminal: logs and pipes get no carriage returns. The
// first line appears after one interval, so short runs print nothing.
#include <chrono>
#include <iosfwd>
#include <string>

namespace app {

bool StderrIsTerminal();

class ProgressLine {
 public:
  // unit: "frame", "game time"; seconds: whether done and total are seconds (printed with one decimal).
  ProgressLine(std::ostream& err, bool enabled, std::string label, bool seconds,
               std::chrono::milliseconds interval = std::chrono::milliseconds(1000));
  ~ProgressLine();  // clears the line it wrote
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Update(double done, double total);

 private:
  std::ostream& _err;
  bool _enabled;
  std::string _label;
  bool _seconds;
  std::chrono::milliseconds _interval;
  std::chrono::steady_clock::time_point _next;
  bool _written = false;
};

}  // namespace app
