/*
 * Sends reports as app events of the social SDK. A level report becomes two events, the
 * spent-credits event with the value 1 and then one under the action's own name with the level as
 * its value. A custom event sends only the first, with the id as its parameter.
 */
#include "services/vexlo_studio_provider_v2.h"

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/value_codec.h"

namespace services {

VexloStudioProviderV2::VexloStudioProviderV2(engine::Engine& engine)
    : VexloStudioProviderV2(engine.GetDevices().sdks->social) {}

VexloStudioProviderV2::VexloStudioProviderV2(std::shared_ptr<engine::ISocialSdk> sdk) : _sdk(std::move(sdk)) {
  // The SDK object is shared and may be running already, so it is asked before it is started.
  if (!_sdk->IsInitialized()) _sdk->Init();
}

void VexloStudioProviderV2::CustomEvent(const std::string& id) {
  _sdk->LogAppEvent(engine::ISocialSdk::kSpentCreditsEvent, 1.0, {{"param", id}});
}

// Restart(3) logs kSpentCreditsEvent with 1.0 and then level_restart with 3.0, both with level 3
// in the parameters.
void VexloStudioProviderV2::LevelEvent(const std::string& name, int32_t level) {
  const nlohmann::json params = {{"level", level}};
  _sdk->LogAppEvent(engine::ISocialSdk::kSpentCreditsEvent, 1.0, params);
  _sdk->LogAppEvent(name, static_cast<double>(level), params);
}

void VexloStudioProviderV2::LevelStart(int32_t index) { LevelEvent("level_start", index); }
void VexloStudioProviderV2::LevelFinish(int32_t index) { LevelEvent("level_finish", index); }
void VexloStudioProviderV2::FailLevel(int32_t level) { LevelEvent("level_fail", level); }
void VexloStudioProviderV2::Restart(int32_t level) { LevelEvent("level_restart", level); }

}  // namespace services
