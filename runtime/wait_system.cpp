#include "runtime/wait_system.h"

#include <exception>
#include <stdexcept>

#include "engine/log.h"

namespace runtime {

namespace {

// The two wait routines as explicit steps: the first step yields the wait, the second runs the
// callback and ends. Step numbers: 0 before the first resumption, 1 while waiting, -1 finished.
class WaitThenCallSteps final : public engine::IStepRoutine {
 public:
  WaitThenCallSteps(engine::YieldInstruction wait, WaitCallback callBack)
      : _wait(wait), _callBack(std::move(callBack)) {}

  bool MoveNext() override {
    switch (_step) {
      case 0:
        _current = _wait;
        _step = 1;
        return true;
      case 1:
        _step = -1;
        WaitSystem::ValidateAndInvokeCallBack(_callBack);
        return false;
      default:
        return false;
    }
  }
  engine::YieldInstruction Current() const override { return _current; }

 private:
  int _step = 0;
  engine::YieldInstruction _wait;
  engine::YieldInstruction _current = engine::NextFrame();
  WaitCallback _callBack;
};

}  // namespace

engine::RoutineHandle WaitSystem::WaitRoutine(float seconds, WaitCallback callBack) {
  return StartRoutine(WaitRoutine_internal(seconds, std::move(callBack)));
}

engine::RoutineHandle WaitSystem::WaitFrameRoutine(WaitCallback callBack) {
  return StartRoutine(WaitFrameRoutine_internal(std::move(callBack)));
}

std::unique_ptr<engine::IStepRoutine> WaitSystem::WaitRoutine_internal(float seconds, WaitCallback callBack) {
  return std::make_unique<WaitThenCallSteps>(engine::WaitForSeconds(seconds), std::move(callBack));
}

std::unique_ptr<engine::IStepRoutine> WaitSystem::WaitFrameRoutine_internal(WaitCallback callBack) {
  // Waiting for nothing is a wait of one frame.
  return std::make_unique<WaitThenCallSteps>(engine::NextFrame(), std::move(callBack));
}

void WaitSystem::ValidateAndInvokeCallBack(const WaitCallback& callBack) {
  // An absent function is the caller's fault, bound or not; the scheduler reports it as the
  // routine's error.
  if (!callBack.call) throw std::invalid_argument("the wait callback has no function");
  // Bound to no object, or its object is gone: nothing to call into.
  if (!callBack.target) return;
  try {
    callBack.call();
  } catch (const std::exception& e) {
    // C++ exceptions carry no stack trace; the message is what there is to report.
    engine::Log::ErrorF("Delayed callback failed: {}", e.what());
  } catch (...) {
    engine::Log::Error("Delayed callback failed with an unknown error");
  }
}

}  // namespace runtime
