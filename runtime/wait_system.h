#pragma once
// Runs a callback later, after some seconds of game time or on the next frame, as a routine on
// this component's object: the caller needs no routine of its own. Deactivating or destroying the
// object, or stopping the returned handle, ends the wait without a call.
#include <string_view>

#include "engine/component.h"
#include "runtime/wait_callback.h"

namespace runtime {

class WaitSystem final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "WaitSystem";

  engine::RoutineHandle WaitRoutine(float seconds, WaitCallback callBack);
  engine::RoutineHandle WaitFrameRoutine(WaitCallback callBack);

  // Skips a callback bound to no live object; a failing callback is logged as an error and does
  // not end anything else.
  static void ValidateAndInvokeCallBack(const WaitCallback& callBack);

 private:
  std::unique_ptr<engine::IStepRoutine> WaitRoutine_internal(float seconds, WaitCallback callBack);
  std::unique_ptr<engine::IStepRoutine> WaitFrameRoutine_internal(WaitCallback callBack);
};

}  // namespace runtime
