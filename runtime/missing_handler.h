#pragma once
// Told how long the game was away, in seconds.

namespace runtime {

class IMissingHandler {
 public:
  virtual ~IMissingHandler() = default;
  virtual void OnMissing(double secondMissing) = 0;
};

}  // namespace runtime
