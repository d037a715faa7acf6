#pragma once
// Ctrl-C and kill during a headless run: while a StopRequest lives, SIGINT and SIGTERM no longer
// end the process at once; they ask the run to stop at the end of the frame, so that it flushes
// its output, writes the preference store and removes its temporary folder like any other end.
// The run then exits with 128 + the signal's number (130, 143), as a shell reports a process the
// signal ended. A second signal while the first is pending ends the process at once.
#include <csignal>

namespace app {

class StopRequest {
 public:
  StopRequest();
  ~StopRequest();  // the handlers that were there before
  StopRequest(const StopRequest&) = delete;
  StopRequest& operator=(const StopRequest&) = delete;

  // The signal that asked to stop, or 0.
  static int Signal();
  // 128 + Signal(), for the exit status; 0 when none came.
  static int ExitStatus();

 private:
  struct sigaction _oldInt {}, _oldTerm {};
};

}  // namespace app
