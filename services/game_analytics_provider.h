#pragma once
// Reports progression and design events to the game-analytics SDK, which is initialised once
// per process by whichever provider comes first.
#include <memory>

#include "engine/sdk/outside_sdks.h"
#include "services/i_analytics.h"

namespace engine {
class Engine;
}

namespace services {

class GameAnalyticsProvider final : public IAnalytics {
 public:
  // Uses the engine's game-analytics SDK.
  explicit GameAnalyticsProvider(engine::Engine& engine);
  explicit GameAnalyticsProvider(std::shared_ptr<engine::IGameAnalyticsSdk> sdk);

  static bool WasInit() { return _wasInit; }

  void CustomEvent(const std::string& id) override;
  void LevelStart(int32_t index) override;
  void LevelFinish(int32_t index) override;
  void FailLevel(int32_t level) override;
  void Restart(int32_t level) override;

 private:
  static inline bool _wasInit = false;
  std::shared_ptr<engine::IGameAnalyticsSdk> _sdk;
};

}  // namespace services
