/*
 * Turns each SDK call into a record in the shared event log, under the SDK's name and an event
 * name. The publisher's level calls all pass through Level, and enum settings are written as words
 * so the log reads without the engine's headers. Apart from the log, the only effects are the
 * social SDK's initialized flag and the component added to the attribution callback object.
 */
#include "platform/sdk/sdk_stand_ins.h"

#include "engine/scene_object.h"
#include "engine/value_codec.h"

namespace platform::sdk {

namespace {
// The switch has no default; a value outside the listed ones falls through to the question mark.
const char* StatusName(engine::ProgressionStatus s) {
  switch (s) {
    case engine::ProgressionStatus::Start: return "start";
    case engine::ProgressionStatus::Complete: return "complete";
    case engine::ProgressionStatus::Fail: return "fail";
  }
  return "?";
}
// Whatever is not Production is written as sandbox.
const char* EnvironmentName(engine::AttributionEnvironment e) {
  return e == engine::AttributionEnvironment::Production ? "production" : "sandbox";
}
const char* LogLevelName(engine::AttributionLogLevel l) {
  switch (l) {
    case engine::AttributionLogLevel::Verbose: return "verbose";
    case engine::AttributionLogLevel::Debug: return "debug";
    case engine::AttributionLogLevel::Info: return "info";
    case engine::AttributionLogLevel::Warn: return "warn";
    case engine::AttributionLogLevel::Error: return "error";
    case engine::AttributionLogLevel::Assert: return "assert";
    case engine::AttributionLogLevel::Suppress: return "suppress";
  }
  return "?";
}
}  // namespace

void PublisherSdkStandIn::GameStart() { _log->Add("publisher", "game_start"); }
void PublisherSdkStandIn::HideDebugOverlay() { _log->Add("publisher", "debug_overlay_hidden"); }

// Level and attempt are always written. The score is tested for being present, not for its value,
// so a score of 0 that was set is still recorded, while empty texts and collections leave no key
// at all.
void PublisherSdkStandIn::Level(std::string_view event, const engine::PublisherLevelEvent& e) {
  SdkEventLog::Record f = {{"level", e.level}, {"attempt", e.attempt}};
  // The optional parts appear only when a caller filled them.
  if (e.score) f["score"] = *e.score;
  if (!e.reward.empty()) f["reward"] = e.reward;
  if (!e.levelCollections.empty()) f["level_collections"] = e.levelCollections;
  if (!e.missionType.empty()) f["mission_type"] = e.missionType;
  if (!e.missionName.empty()) f["mission_name"] = e.missionName;
  if (!e.additionalData.empty()) f["additional_data"] = e.additionalData;
  _log->Add("publisher", event, f);
}

void PublisherSdkStandIn::DebugEvent(const std::string& message, const nlohmann::json& additionalData) {
  SdkEventLog::Record f = {{"message", message}};
  // For JSON, empty() holds for null, {} and [], so none of these adds the key.
  if (!additionalData.empty()) f["additional_data"] = additionalData;
  _log->Add("publisher", "debug_event", f);
}

void GameAnalyticsSdkStandIn::Initialize() { _log->Add("game_analytics", "init"); }
void GameAnalyticsSdkStandIn::ProgressionEvent(engine::ProgressionStatus status, const std::string& name) {
  // The braced name and value pairs become one JSON object, because each pair starts with a
  // string.
  _log->Add("game_analytics", "progression", {{"status", StatusName(status)}, {"name", name}});
}
void GameAnalyticsSdkStandIn::DesignEvent(const std::string& id) {
  _log->Add("game_analytics", "design", {{"id", id}});
}

void SocialSdkStandIn::Init() {
  // IsInitialized answers true from here on; nothing sets the flag back.
  _initialized = true;
  _log->Add("social", "init");
}
void SocialSdkStandIn::ActivateApp() { _log->Add("social", "activate_app"); }
// The parameters stay nested under params, so their names cannot clash with name or value, and
// they are written even when empty.
void SocialSdkStandIn::LogAppEvent(const std::string& name, double valueToSum, const nlohmann::json& parameters) {
  _log->Add("social", "app_event", {{"name", name}, {"value", valueToSum}, {"params", parameters}});
}

void AttributionSdkStandIn::AddCallbackComponent(engine::SceneObject& object) {
  object.AddComponent<AttributionCallbackReceiver>();
  _log->Add("attribution", "callback_object", {{"name", object.Name()}});
}

// The token itself must stay out of the log, which may be a file on disk: a token of 12 characters
// is logged as 12.
void AttributionSdkStandIn::Start(const engine::AttributionConfig& config) {
  _log->Add("attribution", "start",
            {{"app_token_length", config.appToken.size()},
             {"environment", EnvironmentName(config.environment)},
             {"allow_suppress_log_level", config.allowSuppressLogLevel},
             {"log_level", LogLevelName(config.logLevel)},
             {"send_in_background", config.sendInBackground}});
}

}  // namespace platform::sdk
