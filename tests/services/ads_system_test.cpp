/*
 * Checks how AdsSystem passes a show request to its ad provider and brings one answer back to the
 * caller. A scripted provider is put in by a subclass of AdsSystem; it keeps the callback it is
 * given, so a test can answer late, twice or after an exception. The installed provider is shared
 * by all AdsSystem objects and outlives a scene, so the fixture resets it before and after each
 * test. Answers are gathered in local vectors, whose exact contents show how often the caller was
 * called.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "services/ads_system.h"
#include "tests/support/test_support.h"

using services::AdsSystem;
using services::IAdsProvider;

using testing_support::EngineTest;

namespace {

// An ad network whose availability the test sets and which answers when the test says so.
class ScriptedProvider final : public IAdsProvider {
 public:
  bool available = true;
  bool throws = false;
  int inits = 0;
  int shows = 0;
  // The callback of the latest show; a second ShowAds overwrites it, so a test that needs an
  // earlier one must copy it out first.
  std::function<void(bool)> pending;
  void Init() override { ++inits; }
  bool IsAvailable() override { return available; }
  void ShowAds(std::function<void(bool)> onFinish) override {
    ++shows;
    pending = std::move(onFinish);
    // Thrown after the callback is stored, so a test can still send a late answer through pending
    // once the show has failed.
    if (throws) throw std::runtime_error("network down");
  }
};

// The provider the next ScriptedAdsSystem installs. It is the same object the test holds, so
// changing its flags works before and after the system is created.
std::shared_ptr<ScriptedProvider> g_next;
int g_initCalls = 0;

class ScriptedAdsSystem final : public AdsSystem {
 public:
  static constexpr std::string_view TypeName = "ScriptedAdsSystem";
  static void Describe(engine::ClassBuilder<ScriptedAdsSystem>& c) { c.Base<AdsSystem>(); }

 protected:
  // Counts its calls so that a test can tell whether a later system installed a provider again.
  void Init() override {
    ++g_initCalls;
    InstallProvider(g_next);
  }
};

class AdsSystemTest : public EngineTest {
 protected:
  AdsSystemTest() {
    // Without this reset a provider left from another test would stay installed, and the scripted
    // Init would not run.
    AdsSystem::ResetProvider();
    g_initCalls = 0;
    g_next = std::make_shared<ScriptedProvider>();
    engine->NewEmptyScene();
  }
  // The reset comes first so that AdsSystem lets go of the scripted provider before the global
  // reference is dropped.
  ~AdsSystemTest() override {
    AdsSystem::ResetProvider();
    g_next.reset();
  }
  template <class T = AdsSystem>
  T& Add() {
    return *Scene().CreateObject("Ads")->AddComponent<T>();
  }
};

TEST_F(AdsSystemTest, FakeProviderReportsWatchedOnceBeforeShowAdsReturns) {
  AdsSystem& ads = Add();
  EXPECT_TRUE(ads.IsAvailable());
  std::vector<bool> results;
  ads.ShowAds([&](bool watched) { results.push_back(watched); });
  // Checked before any frame runs, so the answer must have come inside the call; the check after
  // three frames shows that no second one follows.
  EXPECT_EQ(results, std::vector<bool>{true});
  Frames(3);
  EXPECT_EQ(results, std::vector<bool>{true});
  ads.ShowAds(nullptr);  // no callback is allowed
}

TEST_F(AdsSystemTest, UnavailableAdReportsFalseWithoutAskingTheProvider) {
  g_next->available = false;
  auto& ads = Add<ScriptedAdsSystem>();
  std::vector<bool> results;
  ads.ShowAds([&](bool watched) { results.push_back(watched); });
  ads.ShowAds(nullptr);
  // One entry for two shows: the one with a null callback has nobody to tell and must simply not
  // crash.
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(g_next->shows, 0);
}

TEST_F(AdsSystemTest, TheCallerHearsExactlyOnceInEveryCase) {
  auto& ads = Add<ScriptedAdsSystem>();
  std::vector<bool> results;
  const auto record = [&](bool w) { results.push_back(w); };

  // An inactive object runs no routine: the answer is "not watched", at once.
  ads.GetSceneObject().SetActive(false);
  ads.ShowAds(record);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(g_next->shows, 0);
  ads.GetSceneObject().SetActive(true);

  // A provider that answers twice is heard once.
  results.clear();
  ads.ShowAds(record);
  // Copied so that the same callback can be called twice, as a provider with a faulty double
  // answer would do.
  auto answer = g_next->pending;
  answer(true);
  answer(false);
  EXPECT_EQ(results, std::vector<bool>{true});

  // A provider that throws before answering counts as not watched.
  results.clear();
  g_next->throws = true;
  ads.ShowAds(record);
  EXPECT_EQ(results, std::vector<bool>{false});
  g_next->pending(true);  // and a late answer after that is not heard
  EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(AdsSystemTest, TheFirstSystemInstallsTheProviderForEveryLaterOne) {
  auto& first = Add<ScriptedAdsSystem>();
  auto& second = Add<ScriptedAdsSystem>();
  engine->NewEmptyScene("Next level");
  Add<ScriptedAdsSystem>();
  // Three systems in two scenes, yet one Init: the second and third find the provider already
  // installed.
  EXPECT_EQ(g_initCalls, 1);
  EXPECT_EQ(g_next->inits, 1);
  EXPECT_EQ(AdsSystem::Provider(), g_next.get());
  (void)first;
  (void)second;
}

TEST_F(AdsSystemTest, ALateAnswerReachesTheCallerEvenAfterANewerShowAndTheSystemIsGone) {
  auto& ads = Add<ScriptedAdsSystem>();
  std::vector<std::string> results;
  ads.ShowAds([&](bool w) { results.push_back(std::string("first:") + (w ? "yes" : "no")); });
  // Saved before the second show replaces pending, so that both answers can be given later and in
  // reverse order.
  auto firstAnswer = g_next->pending;
  ads.ShowAds([&](bool w) { results.push_back(std::string("second:") + (w ? "yes" : "no")); });
  EXPECT_EQ(g_next->shows, 2);
  engine->NewEmptyScene("Next level");  // the AdsSystem is destroyed
  g_next->pending(false);
  firstAnswer(true);
  // Each answer reaches the callback of its own show, in the order the answers came and not the
  // order of the shows.
  EXPECT_EQ(results, (std::vector<std::string>{"second:no", "first:yes"}));
}

}  // namespace
