/*
 * Turns level and custom reports into design and progression events of an SDK that is handed in or
 * taken from the engine. Level numbers go out as the text of FormatLevelNumber, so level 7 is
 * reported as "0007".
 */
#include "services/game_analytics_provider.h"

#include "engine/device.h"
#include "engine/engine.h"

namespace services {

using engine::ProgressionStatus;

GameAnalyticsProvider::GameAnalyticsProvider(engine::Engine& engine)
    : GameAnalyticsProvider(engine.GetDevices().sdks->gameAnalytics) {}

GameAnalyticsProvider::GameAnalyticsProvider(std::shared_ptr<engine::IGameAnalyticsSdk> sdk) : _sdk(std::move(sdk)) {
  // The flag belongs to the class, not the object: a later provider, even one given another SDK
  // object, skips Initialize. It is set before the call, so an Initialize that throws is not tried
  // again.
  if (!_wasInit) {
    _wasInit = true;
    _sdk->Initialize();
  }
}

void GameAnalyticsProvider::CustomEvent(const std::string& id) { _sdk->DesignEvent(id); }
void GameAnalyticsProvider::LevelStart(int32_t index) {
  _sdk->ProgressionEvent(ProgressionStatus::Start, FormatLevelNumber(index));
}
void GameAnalyticsProvider::LevelFinish(int32_t index) {
  _sdk->ProgressionEvent(ProgressionStatus::Complete, FormatLevelNumber(index));
}
void GameAnalyticsProvider::FailLevel(int32_t level) {
  _sdk->ProgressionEvent(ProgressionStatus::Fail, FormatLevelNumber(level));
}
void GameAnalyticsProvider::Restart(int32_t level) {
  // A restart is reported twice, as a design event such as "Restart_0007" and as a failed attempt
  // at the level.
  _sdk->DesignEvent("Restart_" + FormatLevelNumber(level));
  _sdk->ProgressionEvent(ProgressionStatus::Fail, FormatLevelNumber(level));
}

}  // namespace services
