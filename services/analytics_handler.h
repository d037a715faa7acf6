#pragma once
// The one place the game reports level events to. Fans each report out to the providers and lets
// at most one end-of-level report (finish, fail or restart) through per scene.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "services/i_analytics.h"

namespace services {

class AnalyticsHandler final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "AnalyticsHandler";

  void Awake() override;

  void LevelStart(int32_t index);
  void LevelFinish(int32_t index);
  void LevelFail(int32_t index);
  void Restart(int32_t index);
  // No caller and no destination yet.
  void CustomEvent(const std::string& id) {}

  const std::vector<std::shared_ptr<IAnalytics>>& Providers() const { return _providers; }

 private:
  // True when this report may pass the guard; marks the guard as used.
  bool TakeTransition();

  std::vector<std::shared_ptr<IAnalytics>> _providers;
  bool _wasSentTransition = false;
};

}  // namespace services
