// Gems: pickups, flying icons with one pulse for overlapping arrivals, the bonus counter and
// the idle spin.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"
#include "game/bonus_gems_counter.h"
#include "game/bonus_payout.h"
#include "game/gem_rotation.h"
#include "game/gems_sprite_spawner.h"
#include "game/taro_card_opener.h"
#include "game/trigger_collectable_gems.h"
#include "services/money_system.h"
#include "tests/game/runner_fixture.h"

using game::BonusGemsCounter;
using game::GemRotation;
using game::GemsSpriteSpawner;
using game::TaroCardOpener;
using game::TriggerCollectableGems;

namespace game_test {
namespace {

std::string Gem(int k, Vec3 at, const std::string& extra = "") {
  return fmt::format(R"({{"name":"Gem {}","tag":"Gem","transform":{{"position":[{},{},{}]}},"components":[
    {{"type":"SphereCollider","settings":{{"radius":0.5,"isTrigger":true}}}},
    {{"type":"TriggerCollectableGems","settings":{{"particle":"/Sparkle"}}}}{}]}})",
                     k, at.x, at.y, at.z, extra);
}

// The HUD: the icon template, the bar the icons fly to (and that pulses), a card, and the bonus
// label, hidden until the finale.
constexpr const char* kHud = R"({"name":"Canvas","transform":{"type":"RectTransform"},"components":[{"type":"Canvas"}],
  "children":[
   {"name":"Hud","transform":{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
    "components":[{"type":"GemsSpriteSpawner","settings":{"UI_Element":"/Canvas/Hud/Icon",
       "progressBar":"/Canvas/Hud/Bar","progressBarTransform":"/Canvas/Hud/Bar"}}],
    "children":[
      {"name":"Icon","transform":{"type":"RectTransform","sizeDelta":[40,40]},"components":[{"type":"Image"}]},
      {"name":"Bar","transform":{"type":"RectTransform","anchoredPosition":[300,800],"sizeDelta":[400,40]},
       "components":[{"type":"Image"}]}]},
   {"name":"Card","transform":{"type":"RectTransform","anchoredPosition":[-200,-300],"sizeDelta":[200,300]}},
   {"name":"Bonus","active":false,"transform":{"type":"RectTransform"},"components":[{"type":"Text"},{"type":"BonusGemsCounter"}]},
   {"name":"BonusFlight","active":false,"transform":{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
    "components":[{"type":"GemsSpriteSpawner","settings":{"UI_Element":"/Canvas/BonusFlight/Icon",
       "progressBar":"/Canvas/BonusFlight/Target","progressBarTransform":"/Canvas/Bonus"}}],
    "children":[
      {"name":"Icon","transform":{"type":"RectTransform","sizeDelta":[40,40]},"components":[{"type":"Image"}]},
      {"name":"Target","transform":{"type":"RectTransform","anchoredPosition":[-100,-400],"sizeDelta":[40,40]}}]}]})";

class GemsTest : public RunnerTest {
 protected:
  void Load(int gems, Vec3 at = {0, 0, 5}) {
    std::string objects = std::string("[") + kHud + "," + Runner() +
                          R"(,{"name":"Camera","tag":"MainCamera","transform":{"position":[0,3,-10]},"components":[{"type":"Camera"}]},
                             {"name":"Sparkle","components":[{"type":"ParticleSystem"}]},
                             {"name":"Recorder","components":[{"type":"HookRecorder"}]})";
    for (int k = 0; k < gems; ++k) objects += "," + Gem(k, at);
    LoadLevel(objects + "]");
    Frames(1);
  }
  void RunnerTo(Vec3 p) { Character().SetPosition(p); }
  // The icons in play (shown), the template aside.
  std::vector<engine::SceneObject*> ShownIcons() {
    std::vector<engine::SceneObject*> shown;
    const engine::SceneObject& hud = Object("/Canvas/Hud");
    for (size_t k = 0; k < hud.ChildCount(); ++k)
      if (engine::SceneObject* c = hud.Child(k); c->Name() == "Icon" && c->ActiveSelf() && c != &Template()) shown.push_back(c);
    return shown;
  }
  int Icons() { return static_cast<int>(ShownIcons().size()); }
  engine::SceneObject& Template() { return *Scene().Find("/Canvas/Hud/Icon"); }
  float BarScale() { return Object("/Canvas/Hud/Bar").GetTransform().LocalScale().x; }
  // Runs `seconds` and counts the pulses of the bar (rises above its resting scale).
  int PulsesDuring(float seconds) {
    int pulses = 0;
    bool up = BarScale() > 1.0001f;
    for (int f = 0; f < static_cast<int>(seconds * 60.0f); ++f) {
      Frames(1);
      const bool nowUp = BarScale() > 1.0001f;
      if (nowUp && !up) ++pulses;
      up = nowUp;
    }
    return pulses;
  }
};

TEST_F(GemsTest, ThreeGemsInOneFrame) {
  Load(3);
  EXPECT_EQ(TriggerCollectableGems::gemsAmount, 0);
  RunnerTo({0, 0, 5});
  Frames(1);
  EXPECT_EQ(TriggerCollectableGems::gemsAmount, 3);
  EXPECT_EQ(Record().progress, (std::vector<float>{0.005f, 0.005f, 0.005f}));
  EXPECT_EQ(Record().sprites, (std::vector<std::string>{"Gem 0", "Gem 1", "Gem 2"}));
  EXPECT_EQ(Icons(), 3);
  EXPECT_TRUE(Get<engine::ParticleSystem>("/Sparkle").IsPlaying());
  ExpectNear(Object("/Sparkle").GetTransform().Position(), {0, 0, 5});
  EXPECT_EQ(Scene().Find("/Gem 0"), nullptr);  // gone at the end of the pickup's frame
  // One pulse for the three arrivals; every icon gone 1 s after its arrival.
  EXPECT_EQ(PulsesDuring(1.4f), 1);
  EXPECT_EQ(Icons(), 3);
  Seconds(0.15f);
  EXPECT_EQ(Icons(), 0);
  EXPECT_FLOAT_EQ(BarScale(), 1.0f);
  // The log carries the count of each pickup.
  EXPECT_EQ(log->Texts(engine::LogLevel::Info).back(), "3");
}

TEST_F(GemsTest, AnIconFliesToTheBarAndShrinksAfterHalfASecond) {
  Load(1);
  RunnerTo({0, 0, 5});
  Frames(1);
  engine::SceneObject* icon = nullptr;
  const engine::SceneObject& hud = Object("/Canvas/Hud");
  for (size_t k = 0; k < hud.ChildCount(); ++k)
    if (hud.Child(k)->Name() == "Icon" && k > 0) icon = hud.Child(k);
  ASSERT_NE(icon, nullptr);
  auto& rect = static_cast<engine::RectTransform&>(icon->GetTransform());
  // It starts where the gem is on screen, well away from the bar.
  EXPECT_GT(glm::distance(rect.AnchoredPosition(), Vec2(300, 800)), 100.0f);
  FramesFor(0.45f);
  EXPECT_NEAR(icon->GetTransform().LocalScale().x, 1.0f, 1e-5f);
  Seconds(0.02f);
  ExpectNear(Vec3(rect.AnchoredPosition(), 0), {300, 800, 0}, 1e-3f);
  Seconds(0.5f);
  EXPECT_NEAR(icon->GetTransform().LocalScale().x, 0.0f, 1e-4f);
}

// An icon whose flight is over is used again for a later pickup, and starts as a new copy of the
// template would: shown, at full scale, where the gem is on screen.
TEST_F(GemsTest, AnIconUsedAgainStartsAsANewCopyWould) {
  Load(0);
  auto& spawner = Get<GemsSpriteSpawner>("/Canvas/Hud");
  engine::SceneObject& spot = Object("/Sparkle");
  spawner.AnimateSprite(spot);
  ASSERT_EQ(Icons(), 1);
  engine::SceneObject* first = ShownIcons()[0];
  Seconds(1.6f);  // flown, shrunk and put away
  EXPECT_EQ(Icons(), 0);
  EXPECT_NEAR(first->GetTransform().LocalScale().x, 0.0f, 1e-4f);

  spawner.AnimateSprite(spot);  // takes the one put away
  spawner.AnimateSprite(spot);  // a new copy
  const auto shown = ShownIcons();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], first);
  EXPECT_EQ(Object("/Canvas/Hud").ChildCount(), 4u) << "the template, the bar and two icons";
  const auto& reused = static_cast<engine::RectTransform&>(shown[0]->GetTransform());
  const auto& fresh = static_cast<engine::RectTransform&>(shown[1]->GetTransform());
  ExpectNear(Vec3(reused.AnchoredPosition(), 0), Vec3(fresh.AnchoredPosition(), 0), 1e-3f);
  ExpectNear(reused.LocalScale(), fresh.LocalScale());
  EXPECT_GT(glm::distance(reused.AnchoredPosition(), Vec2(300, 800)), 100.0f) << "not left at the bar";
  Seconds(0.47f);
  ExpectNear(Vec3(reused.AnchoredPosition(), 0), {300, 800, 0}, 1e-3f);
}

TEST_F(GemsTest, OverlappingArrivalsPulseOnceALaterOnePulsesAgain) {
  Load(0);
  engine::SceneObject& card = Object("/Canvas/Card");
  TaroCardOpener::MoveGem.Fire(card);
  Frames(6);  // 0.1 s later, while the first pulse will run
  TaroCardOpener::MoveGem.Fire(card);
  EXPECT_EQ(PulsesDuring(0.8f), 1);
  TaroCardOpener::MoveGem.Fire(card);  // arrives well after the first pulse ended
  EXPECT_EQ(PulsesDuring(0.8f), 1);
  EXPECT_FALSE(GemsSpriteSpawner::IsAnimated());
  // A card's icon starts at the card.
  TaroCardOpener::MoveGem.Fire(card);
  const engine::SceneObject& hud = Object("/Canvas/Hud");
  ExpectNear(hud.Child(hud.ChildCount() - 1)->GetTransform().Position(), card.GetTransform().Position(), 1e-3f);
}

// The finale as the level shows it: the HUD hidden (its spawner still subscribed), the bonus
// label and its own spawner shown. The card's icons fly from the finale's spawner only, and the
// label counts up by one step as each lands, pulsing as they arrive.
TEST_F(GemsTest, TheBonusCountsUpAsTheCardsIconsLandOnIt) {
  Load(12);
  RunnerTo({0, 0, 5});
  Frames(2);
  ASSERT_EQ(TriggerCollectableGems::gemsAmount, 12);
  Object("/Canvas/Hud").SetActive(false);
  Object("/Canvas/Bonus").SetActive(true);
  Object("/Canvas/BonusFlight").SetActive(true);
  Seconds(1.6f);  // the run's icons are put away
  const auto& bonus = Get<BonusGemsCounter>("/Canvas/Bonus");
  const auto& label = Get<engine::Text>("/Canvas/Bonus");
  EXPECT_EQ(label.GetText(), "12");
  const int hudChildren = static_cast<int>(Object("/Canvas/Hud").ChildCount());

  TaroCardOpener::CountBonusGems.Fire(3);
  EXPECT_EQ(bonus.BonusGemsNumber(), 36) << "the number itself is multiplied at once";
  EXPECT_EQ(label.GetText(), "12") << "the label waits for the icons";
  std::vector<std::string> shown;
  float largest = 1;
  engine::SceneObject& card = Object("/Canvas/Card");
  for (int f = 0; f < 90; ++f) {
    if (f == 0 || f == 6 || f == 12) TaroCardOpener::MoveGem.Fire(card);  // 0.1 s apart, as a card sends them
    Frames(1);
    if (shown.empty() || shown.back() != label.GetText()) shown.push_back(label.GetText());
    largest = std::max(largest, Object("/Canvas/Bonus").GetTransform().LocalScale().x);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"12", "20", "28", "36"}));
  EXPECT_GT(largest, 1.1f) << "the label pulses as the icons land";
  EXPECT_EQ(static_cast<int>(Object("/Canvas/Hud").ChildCount()), hudChildren) << "the hidden HUD flew nothing";
  EXPECT_EQ(Object("/Canvas/BonusFlight").ChildCount(), 2u + 3u) << "one icon per unit, from the finale's spawner";
}

// With no spawner aimed at it the label shows the whole bonus once the icons would have landed.
TEST_F(GemsTest, WithoutIconsTheBonusShowsInFullOnceTheyWouldHaveLanded) {
  Load(12);
  RunnerTo({0, 0, 5});
  Frames(2);
  Object("/Canvas/Bonus").SetActive(true);
  Frames(1);
  EXPECT_EQ(Get<engine::Text>("/Canvas/Bonus").GetText(), "12");
  TaroCardOpener::CountBonusGems.Fire(3);
  EXPECT_EQ(Get<BonusGemsCounter>("/Canvas/Bonus").BonusGemsNumber(), 36);
  Seconds(BonusGemsCounter::kLandingGrace);
  EXPECT_EQ(Get<engine::Text>("/Canvas/Bonus").GetText(), "12");
  Seconds(3 * BonusGemsCounter::kLandingStep + 0.05f);
  EXPECT_EQ(Get<engine::Text>("/Canvas/Bonus").GetText(), "36");
}

// The final view pays the bonus into the wallet when it first shows, once.
TEST_F(GemsTest, TheFinalViewPaysTheBonusIntoTheWalletOnce) {
  engine->GetPrefs().SetInt("PlayerMoney", 50);
  LoadLevel(std::string("[") + kHud + R"(,{"name":"Sparkle","components":[{"type":"ParticleSystem"}]},
      {"name":"Services","components":[{"type":"MoneySystem"}]},
      {"name":"Final","active":false,"components":[{"type":"BonusPayout"}]}])");
  Object("/Canvas/Bonus").SetActive(true);
  Frames(1);
  Get<BonusGemsCounter>("/Canvas/Bonus").SetBonusGemsNumber(30);
  Object("/Final").SetActive(true);
  EXPECT_EQ(engine->GetPrefs().GetInt("PlayerMoney", -1), 80) << "paid as the view shows";
  EXPECT_TRUE(Get<game::BonusPayout>("/Final").Paid());
  Object("/Final").SetActive(false);
  Object("/Final").SetActive(true);
  Frames(1);
  EXPECT_EQ(engine->GetPrefs().GetInt("PlayerMoney", -1), 80);
  EXPECT_EQ(Get<services::MoneySystem>("/Services").PlayerMoney(), 80);
}

TEST_F(GemsTest, TheBonusHoldsAtTheLimitRatherThanOverflowing) {
  Load(1);
  RunnerTo({0, 0, 5});
  Frames(2);
  Object("/Canvas/Bonus").SetActive(true);
  Frames(1);
  for (int k = 0; k < 40; ++k) TaroCardOpener::CountBonusGems.Fire(8);
  EXPECT_EQ(Get<BonusGemsCounter>("/Canvas/Bonus").BonusGemsNumber(), 2147483647);
}

TEST_F(GemsTest, OnlyThePlayerPicksUp) {
  LoadLevel(std::string("[") + kHud + R"(,{"name":"Sparkle","components":[{"type":"ParticleSystem"}]},{"name":"Ball","transform":{"position":[0,0,5]},"components":[
      {"type":"SphereCollider","settings":{"radius":0.5}},{"type":"Rigidbody","settings":{"isKinematic":true}}]},)" +
            Gem(0, {0, 0, 5}) + "]");
  Frames(3);
  EXPECT_EQ(TriggerCollectableGems::gemsAmount, 0);
  EXPECT_NE(Scene().Find("/Gem 0"), nullptr);
}

// Two "Player" colliders reaching one gem in the same step (the gem goes only at the end of the
// frame): it counts, flies and adds progress once.
TEST_F(GemsTest, AGemTouchedTwiceBeforeItGoesCountsOnce) {
  LoadLevel(std::string("[") + kHud + R"(,{"name":"Sparkle","components":[{"type":"ParticleSystem"}]},
      {"name":"Recorder","components":[{"type":"HookRecorder"}]},
      {"name":"A","tag":"Player","transform":{"position":[0,0,20]},"components":[
        {"type":"SphereCollider","settings":{"radius":0.5}},{"type":"Rigidbody","settings":{"isKinematic":true}}]},
      {"name":"B","tag":"Player","transform":{"position":[0,0,-20]},"components":[
        {"type":"SphereCollider","settings":{"radius":0.5}},{"type":"Rigidbody","settings":{"isKinematic":true}}]},)" +
            Gem(0, {0, 0, 5}) + "]");
  Frames(2);
  Object("/A").GetTransform().SetPosition({0, 0, 5});
  Object("/B").GetTransform().SetPosition({0, 0, 5});
  Frames(2);
  EXPECT_EQ(TriggerCollectableGems::gemsAmount, 1);
  EXPECT_EQ(Record().progress, std::vector<float>{0.005f});
  EXPECT_EQ(Record().sprites.size(), 1u);
}

// About 150 degrees a second, one way, after a pause of 1 to 5 s drawn per gem.
TEST_F(GemsTest, EachGemPausesThenSpinsOneWay) {
  const int n = 24;
  std::string objects = R"([{"name":"Sparkle","components":[{"type":"ParticleSystem"}]})";
  for (int k = 0; k < n; ++k)
    objects += "," + Gem(k, {float(k) * 3, 0, 50}, R"(,{"type":"GemRotation"})");
  LoadLevel(objects + "]");
  std::vector<float> yaw(n, 0), started(n, -1);
  auto yawOf = [&](int k) { return Object(fmt::format("/Gem {}", k)).GetTransform().EulerAngles().y; };
  std::vector<float> last(n);
  for (int k = 0; k < n; ++k) last[k] = yawOf(k);
  std::map<float, int> directions;
  for (int f = 1; f <= 9 * 60; ++f) {
    Frames(1);
    for (int k = 0; k < n; ++k) {
      float d = yawOf(k) - last[k];
      d = std::remainder(d, 360.0f);
      last[k] = yawOf(k);
      if (d != 0 && started[k] < 0) started[k] = f / 60.0f;
      if (f > 7 * 60) yaw[k] += d;  // the last two seconds: steady spin
    }
  }
  for (int k = 0; k < n; ++k) {
    EXPECT_GE(started[k], 1.0f) << k;
    EXPECT_LE(started[k], 5.05f) << k;
    EXPECT_NEAR(std::abs(yaw[k]) / 2.0f, 150.0f, 8.0f) << k;
    const float direction = Get<GemRotation>(fmt::format("/Gem {}", k)).RotationDirection();
    EXPECT_TRUE(direction == 15.0f || direction == -15.0f);
    EXPECT_EQ(yaw[k] > 0, direction > 0) << k;  // positive y turns +z toward +x
    ++directions[direction];
  }
  EXPECT_EQ(directions.size(), 2u);  // both ways occur among 24 gems
}

TEST_F(GemsTest, ASeedFixesTheSpin) {
  auto run = [&] {
    engine->GetRandom().Seed(7);
    std::string objects = R"([{"name":"Sparkle","components":[{"type":"ParticleSystem"}]})";
    for (int k = 0; k < 8; ++k) objects += "," + Gem(k, {float(k) * 3, 0, 50}, R"(,{"type":"GemRotation"})");
    LoadLevel(objects + "]");
    Seconds(6.0f);
    std::vector<float> out;
    for (int k = 0; k < 8; ++k) out.push_back(Object(fmt::format("/Gem {}", k)).GetTransform().EulerAngles().y);
    return out;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace game_test
