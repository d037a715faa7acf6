#pragma once
// Told how long the game was away, in seconds.
class IMissingHandler {
 public:
  virtual ~IMissingHandler() = default;
  virtual void OnMissing(double secondMissing) = 0;
};
