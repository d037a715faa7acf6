#include "app/stop_request.h"

#include <unistd.h>

namespace app {
namespace {

// Written by the signal handler, so it cannot be a member: the one value a handler may touch.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void AskToStop(int signal) {
  if (stopSignal != 0) {
    // Asked twice: the run is stuck or the user means it. Ended as the signal would end it.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  stopSignal = signal;
}

}  // namespace

StopRequest::StopRequest() {
  stopSignal = 0;
  struct sigaction action {};
  action.sa_handler = AskToStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // a write under way finishes instead of failing
  sigaction(SIGINT, &action, &_oldInt);
  sigaction(SIGTERM, &action, &_oldTerm);
}

StopRequest::~StopRequest() {
  sigaction(SIGINT, &_oldInt, nullptr);
  sigaction(SIGTERM, &_oldTerm, nullptr);
}

int StopRequest::Signal() { return stopSignal; }

int StopRequest::ExitStatus() { return stopSignal == 0 ? 0 : 128 + stopSignal; }

}  // namespace app
