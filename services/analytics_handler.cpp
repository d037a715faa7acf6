/*
 * Awake builds the provider list and reopens the guard that the end-of-level reports share. Until
 * then the list is empty and reports reach nobody.
 */
#include "services/analytics_handler.h"

#include "services/vexlo_studio_provider_v3.h"

namespace services {

void AnalyticsHandler::Awake() {
  _providers = {std::make_shared<VexloStudioProviderV3>(GetEngine())};
  _wasSentTransition = false;
}

// The first caller wins: after LevelFinish passes, a Restart in the same scene is dropped.
// LevelStart neither tests nor reopens the guard.
bool AnalyticsHandler::TakeTransition() {
  if (_wasSentTransition) return false;
  _wasSentTransition = true;
  return true;
}

void AnalyticsHandler::LevelStart(int32_t index) {
  for (auto& p : _providers) p->LevelStart(index);
}

void AnalyticsHandler::LevelFinish(int32_t index) {
  if (!TakeTransition()) return;
  for (auto& p : _providers) p->LevelFinish(index);
}

void AnalyticsHandler::LevelFail(int32_t index) {
  if (!TakeTransition()) return;
  for (auto& p : _providers) p->FailLevel(index);
}

void AnalyticsHandler::Restart(int32_t index) {
  if (!TakeTransition()) return;
  for (auto& p : _providers) p->Restart(index);
}

}  // namespace services
