/*
 * Forwards level reports to the publisher SDK, stamped with the attempt count as the preference
 * store holds it at that moment. A start raises the count, a finish clears it, and fail and
 * restart leave it alone. The count lives in the store and not in the object, so providers share
 * it.
 */
#include "services/vexlo_studio_provider_v3.h"

#include <limits>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/value_codec.h"

namespace services {

VexloStudioProviderV3::VexloStudioProviderV3(engine::Engine& engine)
    : VexloStudioProviderV3(engine.GetDevices().sdks->publisher) {}

VexloStudioProviderV3::VexloStudioProviderV3(std::shared_ptr<engine::IPublisherAnalyticsSdk> sdk)
    : _sdk(std::move(sdk)) {}

int32_t VexloStudioProviderV3::Attempt() { return engine::Prefs().GetInt(AttemptPrefsId, 0); }
void VexloStudioProviderV3::SetAttempt(int32_t value) { engine::Prefs().SetInt(AttemptPrefsId, value); }

engine::PublisherLevelEvent VexloStudioProviderV3::Event(int32_t level) {
  engine::PublisherLevelEvent e;
  e.level = level;
  e.attempt = Attempt();
  return e;
}

void VexloStudioProviderV3::CustomEvent(const std::string& id) { _sdk->DebugEvent(id, nlohmann::json::object()); }

void VexloStudioProviderV3::LevelStart(int32_t index) {
  // An edited store could hold the largest value; the count stops there rather than wrap.
  const int32_t attempt = Attempt();
  // Stored before Event reads it back: with 0 in the store, the first start is reported as attempt
  // 1.
  SetAttempt(attempt == std::numeric_limits<int32_t>::max() ? attempt : attempt + 1);
  _sdk->LevelStart(Event(index));
}

void VexloStudioProviderV3::LevelFinish(int32_t index) {
  // Reported before the reset, so a level finished on its third start goes out with attempt 3 and
  // not 0.
  _sdk->LevelComplete(Event(index));
  SetAttempt(0);
}

void VexloStudioProviderV3::FailLevel(int32_t level) { _sdk->LevelFail(Event(level)); }
void VexloStudioProviderV3::Restart(int32_t level) { _sdk->LevelRestart(Event(level)); }

}  // namespace services
