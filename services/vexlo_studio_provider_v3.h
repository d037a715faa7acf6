#pragma once
// Reports to the publisher's analytics SDK, with the number of attempts at the current level.
#include <memory>

#include "engine/sdk/outside_sdks.h"
#include "services/i_analytics.h"

namespace engine {
class Engine;
}

namespace services {

class VexloStudioProviderV3 final : public IAnalytics {
 public:
  static constexpr const char* AttemptPrefsId = "Attempt";

  // Uses the engine's publisher SDK.
  explicit VexloStudioProviderV3(engine::Engine& engine);
  explicit VexloStudioProviderV3(std::shared_ptr<engine::IPublisherAnalyticsSdk> sdk);

  // Level starts since the last completed level, kept in the preference store across runs.
  static int32_t Attempt();
  static void SetAttempt(int32_t value);

  void CustomEvent(const std::string& id) override;
  void LevelStart(int32_t index) override;
  void LevelFinish(int32_t index) override;
  void FailLevel(int32_t level) override;
  void Restart(int32_t level) override;

 private:
  static engine::PublisherLevelEvent Event(int32_t level);
  std::shared_ptr<engine::IPublisherAnalyticsSdk> _sdk;
};

}  // namespace services
