/*
 * Install creates one SdkCalls record and puts four fakes that share it into the engine's outside
 * SDK slots. Calls on different SDKs therefore land in a single list in the order they were made,
 * so a test can check the order across SDKs too. Level events and attribution configs are also
 * kept whole, because their lines show only part of them or nothing. A test reads the record
 * through the returned Installed, and has to call Install again if it replaces the engine.
 */
#pragma once
// Recording fakes of the outside SDKs, for tests that check what the game passes to them.
// Each call becomes one line such as "publisher.level_start level=1 attempt=1".
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/scene_object.h"
#include "engine/sdk/outside_sdks.h"

namespace fakes {

struct SdkCalls {
  std::vector<std::string> calls;
  std::vector<engine::PublisherLevelEvent> levelEvents;
  std::vector<engine::AttributionConfig> attributionStarts;
  // Hands over the lines and leaves the list empty, so the next comparison covers later calls
  // only. levelEvents and attributionStarts are not cleared and keep growing.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

class Publisher final : public engine::IPublisherAnalyticsSdk {
 public:
  explicit Publisher(std::shared_ptr<SdkCalls> c) : _c(std::move(c)) {}
  void GameStart() override { _c->calls.push_back("publisher.game_start"); }
  void HideDebugOverlay() override { _c->calls.push_back("publisher.debug_overlay_hidden"); }
  void LevelStart(const engine::PublisherLevelEvent& e) override { Level("level_start", e); }
  void LevelComplete(const engine::PublisherLevelEvent& e) override { Level("level_complete", e); }
  void LevelFail(const engine::PublisherLevelEvent& e) override { Level("level_fail", e); }
  void LevelRestart(const engine::PublisherLevelEvent& e) override { Level("level_restart", e); }
  void DebugEvent(const std::string& m, const nlohmann::json& d) override {
    _c->calls.push_back(fmt::format("publisher.debug_event message={} data={}", m, d.dump()));
  }

 private:
  // All four level calls end here. The line shows level and attempt alone, so the whole event is
  // copied as well for tests that look at its other fields.
  void Level(const char* name, const engine::PublisherLevelEvent& e) {
    _c->calls.push_back(fmt::format("publisher.{} level={} attempt={}", name, e.level, e.attempt));
    _c->levelEvents.push_back(e);
  }
  std::shared_ptr<SdkCalls> _c;
};

class GameAnalytics final : public engine::IGameAnalyticsSdk {
 public:
  explicit GameAnalytics(std::shared_ptr<SdkCalls> c) : _c(std::move(c)) {}
  void Initialize() override { _c->calls.push_back("game_analytics.init"); }
  void ProgressionEvent(engine::ProgressionStatus s, const std::string& name) override {
    // A status other than Start and Complete is written as "fail".
    const char* st = s == engine::ProgressionStatus::Start ? "start"
                     : s == engine::ProgressionStatus::Complete ? "complete" : "fail";
    _c->calls.push_back(fmt::format("game_analytics.progression status={} name={}", st, name));
  }
  void DesignEvent(const std::string& id) override { _c->calls.push_back("game_analytics.design id=" + id); }

 private:
  std::shared_ptr<SdkCalls> _c;
};

class Social final : public engine::ISocialSdk {
 public:
  explicit Social(std::shared_ptr<SdkCalls> c) : _c(std::move(c)) {}
  // Public so that a test can set it through Installed::social and play an SDK that is already
  // running; Init sets it too.
  bool initialized = false;
  bool IsInitialized() const override { return initialized; }
  void Init() override {
    initialized = true;
    _c->calls.push_back("social.init");
  }
  void ActivateApp() override { _c->calls.push_back("social.activate_app"); }
  void LogAppEvent(const std::string& name, double value, const nlohmann::json& params) override {
    _c->calls.push_back(fmt::format("social.app_event name={} value={} params={}", name, value, params.dump()));
  }

 private:
  std::shared_ptr<SdkCalls> _c;
};

class Attribution final : public engine::IAttributionSdk {
 public:
  explicit Attribution(std::shared_ptr<SdkCalls> c) : _c(std::move(c)) {}
  std::string CallbackObjectName() const override { return "AttributionCallbacks"; }
  // Adds no component; it only notes which object was offered.
  void AddCallbackComponent(engine::SceneObject& o) override {
    _c->calls.push_back("attribution.callback_object name=" + o.Name());
  }
  void Start(const engine::AttributionConfig& config) override {
    _c->calls.push_back("attribution.start");
    // The line above carries no values, so tests on the token or other settings read them from
    // here.
    _c->attributionStarts.push_back(config);
  }

 private:
  std::shared_ptr<SdkCalls> _c;
};

// Shares ownership of the record and the social fake, so both can still be read after the engine
// is destroyed.
struct Installed {
  std::shared_ptr<SdkCalls> calls;
  std::shared_ptr<Social> social;
};

inline Installed Install(engine::Engine& e) {
  auto c = std::make_shared<SdkCalls>();
  // The devices must already hold an OutsideSdks, as its slots are filled in place. A second call
  // on the same engine swaps in new fakes with a new, empty record.
  engine::OutsideSdks& s = *e.GetDevices().sdks;
  auto social = std::make_shared<Social>(c);
  s.publisher = std::make_shared<Publisher>(c);
  s.gameAnalytics = std::make_shared<GameAnalytics>(c);
  s.social = social;
  s.attribution = std::make_shared<Attribution>(c);
  return {c, social};
}

}  // namespace fakes
