#pragma once
// One analytics destination. AnalyticsHandler fans every report out to a list of these.
#include <cstdint>
#include <string>

namespace services {

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  virtual void CustomEvent(const std::string& id) = 0;
  virtual void LevelStart(int32_t index) = 0;
  virtual void LevelFinish(int32_t index) = 0;
  virtual void FailLevel(int32_t level) = 0;
  virtual void Restart(int32_t level) = 0;
};

// n in the "0000" form: decimal, at least four digits, zero-padded after any minus sign
// (7 -> "0007", -7 -> "-0007", 12345 -> "12345").
std::string FormatLevelNumber(int32_t n);

}  // namespace services
