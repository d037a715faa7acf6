// The fortune bar: filling, emptying with a shake, unlocking a sentence, and storing its fill when
// its object is disabled.
#include "engine/prefs.h"
#include "engine/ui/image.h"
#include "game/fortune_manager.h"
#include "game/progress_bar_manager.h"
#include "game/trigger_gates_handler.h"
#include "tests/game/fortune_fixture.h"

using game::FortuneManager;
using game::ProgressBarManager;
using game::TriggerGatesHandler;

namespace game_test {
namespace {

// The bar sits in a frame (the parent that shakes) on the HUD beneath the manager.
constexpr const char* kHud = R"({"name":"Hud","transform":{"type":"RectTransform"},"children":[
    {"name":"Frame","transform":{"type":"RectTransform"},"children":[
      {"name":"Bar","transform":{"type":"RectTransform"},
       "components":[{"type":"Image","settings":{"type":3,"fillAmount":0.5}},{"type":"ProgressBarManager"}]}]}]})";

class FortuneBarTest : public FortuneTest {
 protected:
  void Level(int unlocked, float fill) {
    // The previous level's bar stores its fill as it unloads: unload before setting the store.
    if (engine->HasScene()) engine->UnloadScene();
    SetFortune(1, 0, unlocked, fill);
    game::ResetGameplayHooks();  // no gates here to reset their hooks
    LoadScene(Manager(2, 5, kHud));
    Frames(1);
  }
  float Fill() { return Get<engine::Image>("Manager/Hud/Frame/Bar").FillAmount(); }
  int Unlocked() { return engine->GetPrefs().GetInt("FortuneNumberSentence", -1); }
  float StoredFill() { return engine->GetPrefs().GetFloat("CurrentFillBarProgress", -1); }
  void Gate() { TriggerGatesHandler::CalculateProgress.Fire(0.2f); }
  ProgressBarManager& Bar() { return Get<ProgressBarManager>("Manager/Hud/Frame/Bar"); }
};

TEST_F(FortuneBarTest, TheBarStartsAtTheStoredFillAndSaysSo) {
  Level(0, 0.35f);
  EXPECT_EQ(Fill(), 0.35f);  // the scene's 0.5 is replaced
  EXPECT_EQ(std::ranges::count(log->Texts(engine::LogLevel::Info), "0.35"), 1);
  EXPECT_EQ(TriggerGatesHandler::CalculateProgress.LiveSubscribers(), 1u);
}

TEST_F(FortuneBarTest, AFillToOneShakesEmptiesAndUnlocksASentence) {
  struct Case {
    float start;
    int gates;
  };
  // 0.8 + 0.2 is exactly full; 0.9 + 0.2 shows full and the excess is lost; five gates fill an
  // empty bar exactly in 32-bit floats.
  for (const Case c : {Case{0.8f, 1}, Case{0.9f, 1}, Case{0.0f, 5}}) {
    SCOPED_TRACE(c.start);
    Level(2, c.start);
    const engine::Vec3 frameScale = Object("Manager/Hud/Frame").GetTransform().LocalScale();
    for (int g = 0; g < c.gates; ++g) {
      EXPECT_EQ(Unlocked(), 2) << g;
      Gate();
      Seconds(0.5f);
    }
    EXPECT_EQ(Fill(), 0.0f);
    EXPECT_EQ(Unlocked(), 3);
    EXPECT_EQ(Get<FortuneManager>("Manager").NumberOfUnLockedSentence(), 3);
    EXPECT_FALSE(Bar().IsUpgraded());
    // The frame shakes for 0.35 s and ends where it was.
    Frames(3);
    EXPECT_NE(Object("Manager/Hud/Frame").GetTransform().LocalScale(), frameScale);
    Seconds(0.35f);
    EXPECT_EQ(Object("Manager/Hud/Frame").GetTransform().LocalScale(), frameScale);
  }
}

TEST_F(FortuneBarTest, PointsDuringAFillToOneAreDropped) {
  Level(0, 0.8f);
  Gate();
  EXPECT_TRUE(Bar().IsUpgraded());
  Seconds(0.1f);
  TriggerGatesHandler::CalculateProgress.Fire(0.005f);  // a gem
  Gate();
  Seconds(0.5f);
  EXPECT_EQ(Fill(), 0.0f);
  EXPECT_EQ(Unlocked(), 1);
  // Below a full bar, gains add up: each call starts from the fill shown.
  Gate();
  Seconds(0.5f);
  TriggerGatesHandler::CalculateProgress.Fire(0.005f);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(Fill(), 0.205f);
  EXPECT_EQ(Unlocked(), 1);
}

TEST_F(FortuneBarTest, KeyEAddsOneGateOnlyWithTheDeveloperSwitch) {
  auto pressE = [this] {
    engine->GetInput().QueueKey("e", true);
    Frames(1);
    engine->GetInput().QueueKey("e", false);
    Seconds(engine->GetTime().time + 0.5f);
  };
  Level(0, 0.1f);
  ASSERT_FALSE(engine->GetConfig().developer);  // a player's default
  pressE();
  EXPECT_FLOAT_EQ(Fill(), 0.1f);
  engine->SetDeveloper(true);
  pressE();
  EXPECT_FLOAT_EQ(Fill(), 0.3f);
}

TEST_F(FortuneBarTest, HidingTheBarStoresItsFillForTheNextLevel) {
  Level(0, 0.0f);
  Gate();
  Seconds(0.5f);
  Object("Manager/Hud").SetActive(false);
  EXPECT_FLOAT_EQ(StoredFill(), 0.2f);
  Level(0, StoredFill());
  EXPECT_FLOAT_EQ(Fill(), 0.2f);
  // The scene's unload stores it as well.
  Gate();
  Seconds(0.5f);
  LoadScene(Manager(2, 5));
  EXPECT_FLOAT_EQ(StoredFill(), 0.4f);
}

TEST_F(FortuneBarTest, ABarUnloadedBeforeItsFirstFrameStoresNothing) {
  SetFortune(1, 0, 0, 0.6f);
  std::string hud = kHud;
  hud.replace(hud.find(R"({"type":"ProgressBarManager"})"), 29,
              R"({"type":"ProgressBarManager","settings":{"progressBarImage":"/Manager/Hud/Frame/Bar","fortuneManager":"/Manager"}})");
  LoadScene(Manager(2, 5, hud));
  engine->UnloadScene();  // the scene's 0.5 was never replaced by the stored fill
  EXPECT_FLOAT_EQ(StoredFill(), 0.6f);
}

TEST_F(FortuneBarTest, AFillThatEndsAfterTheBarWasHiddenKeepsTheStoredFillInStep) {
  // The HUD goes at the finish while a gain may still be animating.
  Level(1, 0.9f);
  Gate();
  Seconds(0.1f);
  Object("Manager/Hud").SetActive(false);
  EXPECT_GT(StoredFill(), 0.9f);
  Seconds(0.5f);
  EXPECT_EQ(Unlocked(), 2);
  EXPECT_EQ(StoredFill(), 0.0f);  // not the full bar's fill on top of the unlocked sentence

  Level(0, 0.3f);
  Gate();
  Seconds(0.1f);
  Object("Manager/Hud").SetActive(false);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(StoredFill(), 0.5f);
}

TEST_F(FortuneBarTest, TheCountIsNotCappedAndABarThatIsGoneIsNeverCalled) {
  Level(4, 0.8f);
  Gate();
  Seconds(0.5f);
  for (int g = 0; g < 5; ++g) {
    Gate();
    Seconds(0.5f);
  }
  EXPECT_EQ(Unlocked(), 6);
  engine->Destroy(&Object("Manager/Hud"));
  Frames(1);
  EXPECT_EQ(TriggerGatesHandler::CalculateProgress.LiveSubscribers(), 0u);
  Gate();  // a gem of a scene without a bar
  Frames(1);
  EXPECT_EQ(Unlocked(), 6);
}

}  // namespace
}  // namespace game_test
