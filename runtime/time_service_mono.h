#pragma once
// Drives its own TimeService from the frame hook with the scaled frame time.
#include <string_view>

#include "engine/component.h"
#include "runtime/time_service.h"

namespace runtime {

class TimeServiceMono : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "TimeServiceMono";

  void Register(IUpdater* obj) { _timeService.Register(obj); }
  void UnRegister(IUpdater* obj) { _timeService.UnRegister(obj); }

  void Update() override;

 private:
  TimeService _timeService;
};

}  // namespace runtime
