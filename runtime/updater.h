#pragma once
// Something ticked once per frame by a TimeService.
class IUpdater {
 public:
  virtual ~IUpdater() = default;
  virtual void OnUpdate(float deltaTime) = 0;
};
