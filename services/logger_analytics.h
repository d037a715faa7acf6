#pragma once
// Writes every report to the platform log at information level (development builds).
#include "services/i_analytics.h"

namespace services {

class LoggerAnalytics final : public IAnalytics {
 public:
  void CustomEvent(const std::string& id) override;
  void LevelStart(int32_t index) override;
  void LevelFinish(int32_t index) override;
  void FailLevel(int32_t level) override;
  void Restart(int32_t level) override;
};

}  // namespace services
