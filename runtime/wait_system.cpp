#include "runtime/wait_system.h"

#include <exception>
#include <stdexcept>

#include "engine/log.h"

namespace {

// Step numbers: 0 before the first resumption, 1 while waiting, -1 when finished.
class TimedWaitSteps final : public engine::IStepRoutine {
 public:
  TimedWaitSteps(float seconds, WaitCallback callBack) : _seconds(seconds), _callBack(std::move(callBack)) {}

  bool MoveNext() override {
    switch (_step) {
      case 0:
        _step = -1;
        _current = engine::WaitForSeconds(_seconds);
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
  engine::YieldInstruction _current;
  float _seconds;
  WaitCallback _callBack;
};

class FrameWaitSteps final : public engine::IStepRoutine {
 public:
  explicit FrameWaitSteps(WaitCallback callBack) : _callBack(std::move(callBack)) {}

  bool MoveNext() override {
    switch (_step) {
      case 0:
        // Waiting for nothing is a wait of one frame.
        _current = engine::NextFrame();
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
  return std::make_unique<TimedWaitSteps>(seconds, std::move(callBack));
}

std::unique_ptr<engine::IStepRoutine> WaitSystem::WaitFrameRoutine_internal(WaitCallback callBack) {
  return std::make_unique<FrameWaitSteps>(std::move(callBack));
}

void WaitSystem::ValidateAndInvokeCallBack(const WaitCallback& callBack) {
  // Bound to no object, or its object is gone: nothing to call into.
  if (!callBack.target) return;
  // An absent function is the caller's fault; the scheduler reports it as the routine's error.
  if (!callBack.call) throw std::invalid_argument("the wait callback has no function");
  try {
    callBack.call();
  } catch (const std::exception& e) {
    // C++ exceptions carry no stack trace; the message is what there is to report.
    engine::Log::ErrorF("Delayed callback failed: {}", e.what());
  } catch (...) {
    engine::Log::Error("Delayed callback failed with an unknown error");
  }
}
