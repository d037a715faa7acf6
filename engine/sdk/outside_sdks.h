#pragma once
// The four outside SDKs the game reports to, as the game sees them: the publisher's analytics
// SDK, a game-analytics service, a social network and an attribution service. platform/sdk
// provides stand-ins that record every call; a headless engine gets the do-nothing forms below.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class SceneObject;

// A level event of the publisher's SDK. The game fills only the level and the attempt; the rest
// exists because the SDK takes it, and stays empty.
struct PublisherLevelEvent {
  int level = 0;
  int attempt = 0;
  std::optional<int> score;
  std::string reward;
  std::vector<std::string> levelCollections;
  std::string missionType;
  std::string missionName;
  nlohmann::json additionalData = nlohmann::json::object();
};

class IPublisherAnalyticsSdk {
 public:
  virtual ~IPublisherAnalyticsSdk() = default;
  virtual void GameStart() = 0;
  virtual void HideDebugOverlay() = 0;
  virtual void LevelStart(const PublisherLevelEvent& e) = 0;
  virtual void LevelComplete(const PublisherLevelEvent& e) = 0;
  virtual void LevelFail(const PublisherLevelEvent& e) = 0;
  virtual void LevelRestart(const PublisherLevelEvent& e) = 0;
  virtual void DebugEvent(const std::string& message, const nlohmann::json& additionalData) = 0;
};

enum class ProgressionStatus { Start, Complete, Fail };

class IGameAnalyticsSdk {
 public:
  virtual ~IGameAnalyticsSdk() = default;
  virtual void Initialize() = 0;
  virtual void ProgressionEvent(ProgressionStatus status, const std::string& name) = 0;
  virtual void DesignEvent(const std::string& id) = 0;
};

class ISocialSdk {
 public:
  // The SDK's predefined "credits spent" app event.
  static constexpr const char* kSpentCreditsEvent = "spent_credits";

  virtual ~ISocialSdk() = default;
  virtual bool IsInitialized() const = 0;
  // Initialises without completion or visibility callbacks.
  virtual void Init() = 0;
  virtual void ActivateApp() = 0;
  virtual void LogAppEvent(const std::string& name, double valueToSum, const nlohmann::json& parameters) = 0;
};

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

struct AttributionConfig {
  std::string appToken;  // a secret: never logged or recorded in the clear
  AttributionEnvironment environment = AttributionEnvironment::Sandbox;
  bool allowSuppressLogLevel = false;
  AttributionLogLevel logLevel = AttributionLogLevel::Info;
  bool sendInBackground = false;
};

class IAttributionSdk {
 public:
  virtual ~IAttributionSdk() = default;
  // The name the SDK looks for when it delivers its callbacks to a scene object.
  virtual std::string CallbackObjectName() const = 0;
  // Puts the SDK's own component on the callback object.
  virtual void AddCallbackComponent(SceneObject& object) = 0;
  virtual void Start(const AttributionConfig& config) = 0;
};

// Headless defaults: accept every call, record nothing.
class NullPublisherAnalyticsSdk final : public IPublisherAnalyticsSdk {
 public:
  void GameStart() override {}
  void HideDebugOverlay() override {}
  void LevelStart(const PublisherLevelEvent&) override {}
  void LevelComplete(const PublisherLevelEvent&) override {}
  void LevelFail(const PublisherLevelEvent&) override {}
  void LevelRestart(const PublisherLevelEvent&) override {}
  void DebugEvent(const std::string&, const nlohmann::json&) override {}
};
class NullGameAnalyticsSdk final : public IGameAnalyticsSdk {
 public:
  void Initialize() override {}
  void ProgressionEvent(ProgressionStatus, const std::string&) override {}
  void DesignEvent(const std::string&) override {}
};
class NullSocialSdk final : public ISocialSdk {
 public:
  bool IsInitialized() const override { return _initialized; }
  void Init() override { _initialized = true; }
  void ActivateApp() override {}
  void LogAppEvent(const std::string&, double, const nlohmann::json&) override {}

 private:
  bool _initialized = false;
};
class NullAttributionSdk final : public IAttributionSdk {
 public:
  std::string CallbackObjectName() const override { return "AttributionCallbacks"; }
  void AddCallbackComponent(SceneObject&) override {}
  void Start(const AttributionConfig&) override {}
};

struct OutsideSdks {
  std::shared_ptr<IPublisherAnalyticsSdk> publisher = std::make_shared<NullPublisherAnalyticsSdk>();
  std::shared_ptr<IGameAnalyticsSdk> gameAnalytics = std::make_shared<NullGameAnalyticsSdk>();
  std::shared_ptr<ISocialSdk> social = std::make_shared<NullSocialSdk>();
  std::shared_ptr<IAttributionSdk> attribution = std::make_shared<NullAttributionSdk>();
};

}  // namespace engine
