// The finale: the doors, the finish volume, the card set and the tarot card sequence.
#include <map>

#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "engine/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/door_opener.h"
#include "game/taro_card_opener.h"
#include "game/ui_manager.h"
#include "tests/game/fortune_fixture.h"

using game::DoorOpener;
using game::TaroCardOpener;
using game::UIManager;

namespace game_test {
namespace {

// Subscribes to the card hooks at its first frame, as the bonus counter and the icon spawner
// do, and notes when each firing came.
class CardHookProbe final : public engine::Component {
 public:
  // Cards() and the late-activation test name the probe by this string in their scene JSON, so the
  // two must stay equal.
  static constexpr std::string_view TypeName = "CardHookProbe";
  static void Describe(engine::ClassBuilder<CardHookProbe>&) {}
  // Static, so the record outlives the probe and its scene: tests read it after a reload, and it
  // must be cleared by hand. Each entry pairs the engine time of the firing with a text.
  static inline std::vector<std::pair<double, std::string>> fired;
  // Subscribing here and not at creation is what lets the reload test see a hook count of 1 before
  // the new scene's first frame.
  void Start() override {
    TaroCardOpener::MoveGem.Add<&CardHookProbe::OnMoveGem>(*this);
    TaroCardOpener::CountBonusGems.Add<&CardHookProbe::OnCount>(*this);
  }
  void OnMoveGem(engine::SceneObject& card) { fired.emplace_back(GetEngine().GetTime().time, "gem " + card.Name()); }
  // "count " is six characters long, so a test reads the multiplier back with substr(6).
  void OnCount(int m) { fired.emplace_back(GetEngine().GetTime().time, "count " + std::to_string(m)); }
};

// Starts off-centre at x 1.5 with the model turned 45 degrees, so that centring and straightening
// have something to undo.
constexpr const char* kPlayer = R"({"name":"Player","tag":"Player","transform":{"position":[1.5,0,0]},
  "components":[{"type":"SphereCollider","settings":{"radius":0.5}}],
  "children":[{"name":"Model","transform":{"rotation":[0,45,0]}}]})";
// Carries the same collider as the player but no "Player" tag, and waits at x -20, well outside
// volumes that reach only 3 units to each side.
constexpr const char* kStranger = R"({"name":"Stranger","transform":{"position":[-20,0,0]},
  "components":[{"type":"SphereCollider","settings":{"radius":0.5}}]})";

class FinaleTest : public FortuneTest {
 protected:
  // The registry call is made for its effect, its result being dropped: the probe's type has to be
  // known before a scene names it. Clearing the record keeps firings of an earlier test out of
  // this one.
  FinaleTest() {
    engine::Registry::Of<CardHookProbe>();
    CardHookProbe::fired.clear();
  }
  // Sets the world position in one jump, with no path in between. To enter a volume a second time
  // an object must first be moved out and stepped there.
  void MoveTo(const std::string& path, Vec3 p) {
    Object(path).GetTransform().SetPosition(p);
    Frames(2);  // at least one physics step
  }
};

TEST_F(FinaleTest, ThePlayerOpensTheDoorsAndIsCentredAndTurnedStraight) {
  DoorOpener::isNearDoors = true;  // left over from an earlier level
  LoadScene(std::string(R"({"name":"Doors","transform":{"position":[0,0,10]},
      "components":[{"type":"BoxCollider","settings":{"isTrigger":true,"size":[6,4,1]}},{"type":"DoorOpener"}],
      "children":[{"name":"Left"},{"name":"Right"}]},)") + kPlayer + "," + kStranger);
  Frames(1);
  EXPECT_FALSE(DoorOpener::isNearDoors);

  MoveTo("Stranger", Vec3(0, 0, 10));
  EXPECT_FALSE(DoorOpener::isNearDoors);
  EXPECT_EQ(std::ranges::count(log->Texts(engine::LogLevel::Info), "LALALALA"), 0);

  // x 1.5 is inside the 6-unit-wide trigger yet still off the centre line, so the check for x 0
  // below proves that the player was moved.
  MoveTo("Player", Vec3(1.5f, 0, 10));
  EXPECT_TRUE(DoorOpener::isNearDoors);
  EXPECT_EQ(std::ranges::count(log->Texts(engine::LogLevel::Info), "LALALALA"), 1);
  Seconds(1.0f);
  testing_support::ExpectNear(Object("Doors/Left").GetTransform().EulerAngles(), Vec3(0, 90, 0), 1e-2f);
  // The leaves turn opposite ways; 270 is the same angle as -90.
  testing_support::ExpectNear(Object("Doors/Right").GetTransform().EulerAngles(), Vec3(0, 270, 0), 1e-2f);
  EXPECT_NEAR(Object("Player").GetTransform().LocalPosition().x, 0.0f, 1e-4f);
  testing_support::ExpectNear(Object("Player/Model").GetTransform().LocalEulerAngles(), Vec3(0, 0, 0), 1e-2f);
}

TEST_F(FinaleTest, TheFinishCompletesTheLevelOnThePlayerOnly) {
  UIManager::currentState = UIManager::GameState::Game;
  LoadScene(std::string(R"({"name":"Finish","transform":{"position":[0,0,20]},
      "components":[{"type":"BoxCollider","settings":{"isTrigger":true,"size":[6,4,1]}},
                    {"type":"WinCollissionHandler","settings":{"_particleSystem":"/Finish/Burst"}}],
      "children":[{"name":"Burst","components":[{"type":"ParticleSystem","settings":{"playOnAwake":false,"duration":0.1,"startLifetime":0.1}}]}]},)") + kPlayer + "," + kStranger);
  // Set again after loading, so the checks start from Game whatever the load left in this static.
  UIManager::currentState = UIManager::GameState::Game;
  Frames(1);
  auto& burst = Get<engine::ParticleSystem>("Finish/Burst");
  MoveTo("Stranger", Vec3(0, 0, 20));
  EXPECT_EQ(UIManager::currentState, UIManager::GameState::Game);
  EXPECT_EQ(burst.PlayCount(), 0);

  MoveTo("Player", Vec3(0, 0, 20));
  EXPECT_EQ(UIManager::currentState, UIManager::GameState::LevelComplete);
  EXPECT_EQ(burst.PlayCount(), 1);
  // A second entry plays the effect again; the state stays.
  MoveTo("Player", Vec3(0, 0, 0));
  // The burst emits for 0.1 s and its particles live 0.1 s, so it is over before the second entry;
  // the count of 2 is then a fresh play.
  Seconds(0.3f);
  MoveTo("Player", Vec3(0, 0, 20));
  EXPECT_EQ(burst.PlayCount(), 2);
  EXPECT_EQ(UIManager::currentState, UIManager::GameState::LevelComplete);
}

TEST_F(FinaleTest, TheActivatorShowsTheCardAtItsOneBasedNumber) {
  // 0, 6 and -2 lie outside the five cards and must show none of them; 3 must show C3 alone.
  for (const int number : {0, 1, 3, 5, 6, -2}) {
    SCOPED_TRACE(number);
    LoadScene(fmt::format(R"({{"name":"Set","components":[{{"type":"TaroCardActivator","settings":{{
        "taroParent":"/Cards","numberOfCard":{}}}}}]}},
        {{"name":"Cards","children":[{{"name":"C1","active":false}},{{"name":"C2","active":false}},
          {{"name":"C3","active":false}},{{"name":"C4","active":false}},{{"name":"C5","active":false}}]}})",
                          number));
    Frames(1);
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(Shown(fmt::format("Cards/C{}", c)), c == number) << c;
  }
}

// A row of three cards in the current view, a final view, and the probe.
std::string Cards() {
  // Braces are doubled because the text goes through fmt; the single pairs take the separating
  // comma, which is empty for the first card, and the card's index.
  std::string cards;
  for (int c = 0; c < 3; ++c) {
    cards += fmt::format(R"({}{{"name":"Card{}","transform":{{"type":"RectTransform"}},
        "components":[{{"type":"Image"}},{{"type":"TaroCardOpener","settings":{{"finalView":"/Canvas/Final","currentView":"/Canvas/Current"}}}}],
        "children":[{{"name":"Back","transform":{{"type":"RectTransform"}}}},
                    {{"name":"Label","transform":{{"type":"RectTransform"}},"components":[{{"type":"Text"}}]}}]}})",
                         c ? "," : "", c);
  }
  // The late-activation test edits this text by searching for the probe object and for the
  // "Current" name. A change to either spelling must be made there too, or find returns npos and
  // replace throws.
  return fmt::format(R"({{"name":"Canvas","transform":{{"type":"RectTransform"}},"components":[{{"type":"Canvas"}}],
      "children":[{{"name":"Current","transform":{{"type":"RectTransform"}},"children":[{}]}},
                  {{"name":"Final","active":false,"transform":{{"type":"RectTransform"}}}}]}},
      {{"name":"Probe","components":[{{"type":"CardHookProbe"}}]}})",
                     cards);
}

TEST_F(FinaleTest, TheTappedCardRevealsFiresItsHooksAndSwitchesTheViews) {
  LoadScene(Cards());
  Frames(1);
  // One subscriber each beside the do-nothing function.
  EXPECT_EQ(TaroCardOpener::MoveGem.Count(), 2u);
  EXPECT_EQ(TaroCardOpener::CountBonusGems.Count(), 2u);

  // Every later time is measured from this moment, as the frames already run have moved the engine
  // clock on.
  const double tap = engine->GetTime().time;
  auto& card = Get<TaroCardOpener>("Canvas/Current/Card1");
  card.OpenCard();
  Get<TaroCardOpener>("Canvas/Current/Card0").OpenCard();  // only the first tap of a level opens
  Get<TaroCardOpener>("Canvas/Current/Card2").OpenCard();

  Seconds(0.3f);
  EXPECT_FALSE(Shown("Canvas/Current/Card1/Back"));  // hidden at the end of the first half
  EXPECT_TRUE(Shown("Canvas/Current/Card0/Back"));
  // 0.7 s falls between the count at 0.5 s and the first gem at 0.75 s, so exactly one firing is
  // on record.
  Until(static_cast<float>(tap) + 0.7f);
  ASSERT_EQ(CardHookProbe::fired.size(), 1u);
  EXPECT_NEAR(CardHookProbe::fired[0].first - tap, 0.5, 1.5 / 60);
  const std::string count = CardHookProbe::fired[0].second;
  // The multiplier is drawn at random, so the rest of the timeline is worked out from it: with 4,
  // gems come at 0.75, 0.85, 0.95 and 1.05 s and the views switch at about 3.4 s.
  const int m = std::stoi(count.substr(6));
  EXPECT_EQ(Get<engine::Text>("Canvas/Current/Card1/Label").GetText(), "X" + std::to_string(m));

  // A tenth of a second before the switch: all the gems have fired, but the current view must
  // still be up.
  Until(static_cast<float>(tap) + 2.9f + 0.1f * static_cast<float>(m));
  EXPECT_TRUE(Shown("Canvas/Current"));
  ASSERT_EQ(CardHookProbe::fired.size(), 1u + static_cast<size_t>(m));
  for (int i = 0; i < m; ++i) {
    const auto& [at, what] = CardHookProbe::fired[1 + static_cast<size_t>(i)];
    EXPECT_EQ(what, "gem Card1");
    EXPECT_NEAR(at - tap, 0.75 + 0.1 * i, 2.5 / 60) << i;
  }
  // The other cards have shown multipliers of their own, firing nothing.
  for (const char* other : {"Canvas/Current/Card0", "Canvas/Current/Card2"}) {
    EXPECT_FALSE(Shown(std::string(other) + "/Back")) << other;
    const std::string label = Get<engine::Text>(std::string(other) + "/Label").GetText();
    // An X and one digit, since each possible multiplier is below ten.
    ASSERT_EQ(label.size(), 2u) << other;
    EXPECT_EQ(label[0], 'X');
    EXPECT_NE(std::string("234568").find(label[1]), std::string::npos) << label;
  }
  Until(static_cast<float>(tap) + 3.0f + 0.1f * static_cast<float>(m) + 2.0f / 60);
  EXPECT_FALSE(Shown("Canvas/Current"));
  EXPECT_TRUE(Shown("Canvas/Final"));
  EXPECT_EQ(CardHookProbe::fired.size(), 1u + static_cast<size_t>(m));
}

// Once every card shows its multiplier, the tapped one is still told apart: tinted and a little
// larger, the others shaded.
TEST_F(FinaleTest, TheTappedCardStaysHighlightedWhenTheOthersAreRevealed) {
  LoadScene(Cards());
  Frames(1);
  // Taken before the tap, as the untinted colour both outcomes are compared with.
  const engine::Color plain = Get<engine::Image>("Canvas/Current/Card0").color;
  Get<TaroCardOpener>("Canvas/Current/Card2").OpenCard();
  // Late enough for the other cards to be revealed, and before the views switch, which takes at
  // least 3.2 s with the smallest multiplier, 2.
  Seconds(2.5f);
  ASSERT_FALSE(Shown("Canvas/Current/Card0/Back")) << "the others have been revealed";
  const auto& chosen = Get<engine::Image>("Canvas/Current/Card2");
  EXPECT_NE(chosen.color, plain);
  EXPECT_GT(Object("Canvas/Current/Card2").GetTransform().LocalScale().x, 1.05f);
  for (const char* other : {"Canvas/Current/Card0", "Canvas/Current/Card1"}) {
    const engine::Color c = Get<engine::Image>(other).color;
    EXPECT_LT(c.r + c.g + c.b, chosen.color.r + chosen.color.g + chosen.color.b) << other;
    EXPECT_LT(c.r + c.g + c.b, plain.r + plain.g + plain.b) << other;
    EXPECT_EQ(c.a, plain.a);
    EXPECT_NEAR(Object(other).GetTransform().LocalScale().x, 1.0f, 1e-4f) << other;
  }
}

TEST_F(FinaleTest, CardsShownLateByTheActivatorKeepTheSubscribersThatWokeBeforeThem) {
  // The probe wakes first; the card set is inactive until the activator's first frame, so the
  // cards' creation hooks run after the probe has subscribed.
  std::string cards = Cards();
  const std::string probe = R"({"name":"Probe","components":[{"type":"CardHookProbe"}]})";
  cards.replace(cards.find(probe), probe.size(), "");
  cards.pop_back();  // the comma before the probe, with its whitespace
  while (cards.back() != '}') cards.pop_back();
  // 17 is the length of the searched text including its comma; the replacement adds the inactive
  // flag behind it.
  cards.replace(cards.find(R"("name":"Current",)"), 17, R"("name":"Current","active":false,)");
  // The activator counts the children of its parent from one, so number 1 under the canvas is the
  // current view that holds the cards.
  LoadScene(probe + "," + cards + R"(,{"name":"Set","components":[{"type":"TaroCardActivator","settings":{
      "taroParent":"/Canvas","numberOfCard":1}}]})");
  Frames(2);  // the activator's first frame, then the cards'

  ASSERT_TRUE(Shown("Canvas/Current/Card0"));
  // LiveSubscribers leaves out the do-nothing function that Count includes, so the probe alone
  // gives 1.
  EXPECT_EQ(TaroCardOpener::MoveGem.LiveSubscribers(), 1u);
  EXPECT_EQ(TaroCardOpener::CountBonusGems.LiveSubscribers(), 1u);
  Get<TaroCardOpener>("Canvas/Current/Card0").OpenCard();
  // Covers the count at 0.5 s and the first gem at 0.75 s but not the second at 0.85 s, hence
  // exactly two firings.
  Seconds(0.8f);
  ASSERT_EQ(CardHookProbe::fired.size(), 2u);
  EXPECT_EQ(CardHookProbe::fired[0].second.substr(0, 6), "count ");
  EXPECT_EQ(CardHookProbe::fired[1].second, "gem Card0");
}

TEST_F(FinaleTest, WithoutATapNothingOpens) {
  LoadScene(Cards());
  // Longer than the longest tapped sequence, about 3.8 s with a multiplier of 8.
  Seconds(6.0f);
  EXPECT_TRUE(CardHookProbe::fired.empty());
  EXPECT_TRUE(Shown("Canvas/Current"));
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(Shown(fmt::format("Canvas/Current/Card{}/Back", c)));
}

TEST_F(FinaleTest, MultipliersAreEvenOverTwoThreeFourFiveSixAndEight) {
  LoadScene(Cards());
  // A fixed seed keeps the draws the same from run to run, so the tolerance below cannot fail by
  // chance now and then.
  engine->GetRandom().Seed(2024);
  std::map<int, int> counts;
  constexpr int kDraws = 60000;
  for (int i = 0; i < kDraws; ++i) ++counts[TaroCardOpener::DrawMultiplier(engine->GetRandom())];
  // Checked before the loop, because indexing the map would add a missing multiplier; a seventh
  // value would fail here as well.
  ASSERT_EQ(counts.size(), 6u);
  for (const int m : {2, 3, 4, 5, 6, 8}) {
    // 10,000 expected; six standard deviations is about 550.
    EXPECT_NEAR(counts[m], kDraws / 6, 550) << m;
  }
}

TEST_F(FinaleTest, ASceneReloadLeavesTheNewScenesSubscribersOnly) {
  LoadScene(Cards());
  Frames(1);
  Get<TaroCardOpener>("Canvas/Current/Card0").OpenCard();
  // Stops short of the count at 0.5 s, so the old card's routine is still pending when its scene
  // is replaced.
  Seconds(0.2f);
  LoadScene(Cards());
  // Before the new probe's first frame: the do-nothing function alone.
  EXPECT_EQ(TaroCardOpener::MoveGem.Count(), 1u);
  EXPECT_EQ(TaroCardOpener::CountBonusGems.Count(), 1u);
  Frames(1);
  EXPECT_EQ(TaroCardOpener::MoveGem.LiveSubscribers(), 1u);
  EXPECT_EQ(TaroCardOpener::CountBonusGems.LiveSubscribers(), 1u);
  // The flags are back: a tap opens again, and the old routine fired nothing into the new scene.
  CardHookProbe::fired.clear();
  Get<TaroCardOpener>("Canvas/Current/Card2").OpenCard();
  // The old routine's count would have come about 0.3 s after the reload, inside this wait, and
  // would show up as a second entry; the new card's first gem is not due until 0.75 s.
  Seconds(0.6f);
  ASSERT_EQ(CardHookProbe::fired.size(), 1u);
  EXPECT_EQ(CardHookProbe::fired[0].second.substr(0, 6), "count ");
}

}  // namespace
}  // namespace game_test
