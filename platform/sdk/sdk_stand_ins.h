#pragma once
// Stand-ins of our own for the four outside SDKs. They do no networking: each records every
// call it receives, with its arguments, in the shared SdkEventLog.
#include <memory>
#include <string_view>

#include "engine/component.h"
#include "engine/sdk/outside_sdks.h"
#include "platform/sdk/sdk_event_log.h"

namespace platform::sdk {

class PublisherSdkStandIn final : public engine::IPublisherAnalyticsSdk {
 public:
  explicit PublisherSdkStandIn(std::shared_ptr<SdkEventLog> log) : _log(std::move(log)) {}
  void GameStart() override;
  void HideDebugOverlay() override;
  void LevelStart(const engine::PublisherLevelEvent& e) override { Level("level_start", e); }
  void LevelComplete(const engine::PublisherLevelEvent& e) override { Level("level_complete", e); }
  void LevelFail(const engine::PublisherLevelEvent& e) override { Level("level_fail", e); }
  void LevelRestart(const engine::PublisherLevelEvent& e) override { Level("level_restart", e); }
  void DebugEvent(const std::string& message, const nlohmann::json& additionalData) override;

 private:
  void Level(std::string_view event, const engine::PublisherLevelEvent& e);
  std::shared_ptr<SdkEventLog> _log;
};

class GameAnalyticsSdkStandIn final : public engine::IGameAnalyticsSdk {
 public:
  explicit GameAnalyticsSdkStandIn(std::shared_ptr<SdkEventLog> log) : _log(std::move(log)) {}
  void Initialize() override;
  void ProgressionEvent(engine::ProgressionStatus status, const std::string& name) override;
  void DesignEvent(const std::string& id) override;

 private:
  std::shared_ptr<SdkEventLog> _log;
};

class SocialSdkStandIn final : public engine::ISocialSdk {
 public:
  explicit SocialSdkStandIn(std::shared_ptr<SdkEventLog> log) : _log(std::move(log)) {}
  bool IsInitialized() const override { return _initialized; }
  void Init() override;
  void ActivateApp() override;
  void LogAppEvent(const std::string& name, double valueToSum, const nlohmann::json& parameters) override;

 private:
  std::shared_ptr<SdkEventLog> _log;
  bool _initialized = false;
};

class AttributionSdkStandIn final : public engine::IAttributionSdk {
 public:
  explicit AttributionSdkStandIn(std::shared_ptr<SdkEventLog> log) : _log(std::move(log)) {}
  std::string CallbackObjectName() const override { return "AttributionCallbacks"; }
  void AddCallbackComponent(engine::SceneObject& object) override;
  // Records the configuration; the app token appears only as its length.
  void Start(const engine::AttributionConfig& config) override;

 private:
  std::shared_ptr<SdkEventLog> _log;
};

// The attribution SDK's component on its callback object. The stand-in sends no callbacks.
class AttributionCallbackReceiver final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "AttributionCallbackReceiver";
};

}  // namespace platform::sdk
