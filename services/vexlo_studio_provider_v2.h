#pragma once
// The older event scheme, sent as app events of the social-network SDK. Not installed by
// AnalyticsHandler; kept for builds that report through the social network.
#include <memory>

#include "engine/sdk/outside_sdks.h"
#include "services/i_analytics.h"

namespace engine {
class Engine;
}

namespace services {

class VexloStudioProviderV2 final : public IAnalytics {
 public:
  // Uses the engine's social-network SDK.
  explicit VexloStudioProviderV2(engine::Engine& engine);
  explicit VexloStudioProviderV2(std::shared_ptr<engine::ISocialSdk> sdk);

  void CustomEvent(const std::string& id) override;
  void LevelStart(int32_t index) override;
  void LevelFinish(int32_t index) override;
  void FailLevel(int32_t level) override;
  void Restart(int32_t level) override;
  void ShowAd() {}

 private:
  void LevelEvent(const std::string& name, int32_t level);
  std::shared_ptr<engine::ISocialSdk> _sdk;
};

}  // namespace services
