#pragma once
// Something ticked once per frame by a TimeService.

namespace runtime {

class IUpdater {
 public:
  virtual ~IUpdater() = default;
  virtual void OnUpdate(float deltaTime) = 0;
};

}  // namespace runtime
