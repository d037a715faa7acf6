// One level played through, with the fortune carried into the next: the gates fill the bar and
// unlock the last sentence, the doors and the finish end the run, a card multiplies the gems,
// and the next level starts with the whole fortune shown and resets it on play.
#include <string>

#include "engine/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/door_opener.h"
#include "game/fortune_manager.h"
#include "game/taro_card_opener.h"
#include "game/trigger_collectable_gems.h"
#include "game/ui_manager.h"
#include "tests/game/fortune_fixture.h"
#include "tests/game/runner_fixture.h"

using game::DoorOpener;
using game::FortuneManager;
using game::TaroCardOpener;
using game::TriggerCollectableGems;
using game::UIManager;

namespace game_test {
namespace {

// A level of five gate groups, two gems, the doors and the finish; the complete screen holds the
// bonus counter before the card activator, so the counter subscribes before the cards wake.
std::string Level() {
  // Each group and gem starts with a comma. The gems follow the Road object and need theirs, while
  // the groups open a children array, so the first comma is cut from road when the level is put
  // together.
  std::string road;
  // The gates stand at z = 10, 20, 30, 40 and 50, ten units apart, so a runner placed at one of
  // them is clear of the others' 0.5-deep boxes.
  for (int g = 0; g < 5; ++g)
    road += fmt::format(R"(,{{"name":"Group{}","transform":{{"position":[0,0,{}]}},"children":[{{"name":"Gate",
        "components":[{{"type":"BoxCollider","settings":{{"size":[4,2,0.5],"isTrigger":true}}}},
                      {{"type":"TriggerGatesHandler","settings":{{"_particleSystem":"/Burst","emojiParticle":["/Burst"]}}}}]}}]}})",
                        g, 10 + 10 * g);
  // The gems lie at z = 5 and 6, before the first gate.
  std::string gems;
  for (int g = 0; g < 2; ++g)
    gems += fmt::format(R"(,{{"name":"Gem{}","tag":"Gem","transform":{{"position":[0,0,{}]}},"components":[
        {{"type":"SphereCollider","settings":{{"radius":0.5,"isTrigger":true}}}},
        {{"type":"TriggerCollectableGems","settings":{{"particle":"/Burst"}}}}]}})",
                        g, 5 + g);
  // Here the comma is written before every card but the first, so the text fits into the children
  // array as it is.
  std::string cards;
  for (int c = 0; c < 2; ++c)
    cards += fmt::format(R"({}{{"name":"Card{}","transform":{{"type":"RectTransform"}},"components":[{{"type":"TaroCardOpener",
        "settings":{{"finalView":"/Manager/Canvas/Complete/Final","currentView":"/Manager/Canvas/Complete/Sets/Cards"}}}}],
        "children":[{{"name":"Back","transform":{{"type":"RectTransform"}}}},
                    {{"name":"Label","transform":{{"type":"RectTransform"}},"components":[{{"type":"Text"}}]}}]}})",
                         c ? "," : "", c);
  // Hud, Complete, Cards, Final and Lose start inactive, so a later check that one of them is
  // shown proves that the run switched it on. The bar lies in the Hud and stays inactive with it
  // until play.
  const std::string canvas = fmt::format(R"({{"name":"Canvas","transform":{{"type":"RectTransform"}},"components":[{{"type":"Canvas"}}],
    "children":[
      {{"name":"Menu","transform":{{"type":"RectTransform"}}}},
      {{"name":"Hud","active":false,"transform":{{"type":"RectTransform"}},"children":[
        {{"name":"Frame","transform":{{"type":"RectTransform"}},"children":[
          {{"name":"Bar","transform":{{"type":"RectTransform"}},
           "components":[{{"type":"Image","settings":{{"type":3}}}},{{"type":"ProgressBarManager"}}]}}]}},
        {{"name":"Parts","transform":{{"type":"RectTransform"}},"components":[{{"type":"Text"}},{{"type":"CurrentNumberOfPartsShower"}}]}}]}},
      {{"name":"Complete","active":false,"transform":{{"type":"RectTransform"}},"children":[
        {{"name":"Bonus","transform":{{"type":"RectTransform"}},"components":[{{"type":"Text"}},{{"type":"BonusGemsCounter"}}]}},
        {{"name":"Set","components":[{{"type":"TaroCardActivator","settings":{{"taroParent":"/Manager/Canvas/Complete/Sets","numberOfCard":1}}}}]}},
        {{"name":"Sets","transform":{{"type":"RectTransform"}},"children":[
          {{"name":"Cards","active":false,"transform":{{"type":"RectTransform"}},"children":[{}]}}]}},
        {{"name":"Final","active":false,"transform":{{"type":"RectTransform"}}}}]}},
      {{"name":"Lose","active":false,"transform":{{"type":"RectTransform"}}}}]}})",
                                         cards);
  // The object is written out here because FortuneTest::Manager gives it a FortuneManager only,
  // and this level needs a UIManager on the same object. Two fortunes of two sentences make a
  // whole fortune reachable with a single unlock.
  const std::string manager = fmt::format(R"({{"name":"Manager","components":[
      {{"type":"UIManager","settings":{{"mainMenuScreen":"/Manager/Canvas/Menu","hudScreen":"/Manager/Canvas/Hud",
        "levelCompleteScreen":"/Manager/Canvas/Complete","levelLoseScreen":"/Manager/Canvas/Lose"}}}},
      {{"type":"FortuneManager","settings":{{"fortuneTellingChoserTransform":"/Manager/Fortunes"}}}}],
    "children":[{},{}]}})",
                                          FortuneTest::Fortunes("Fortunes", 2, 2), canvas);
  return fmt::format(R"([
    {{"name":"Services","components":[{{"type":"MonoDI"}},{{"type":"AnalyticsHandler"}},{{"type":"SceneProgression"}}]}},
    {},
    {{"name":"Burst","components":[{{"type":"ParticleSystem","settings":{{"playOnAwake":false}}}}]}},
    {{"name":"Road","components":[{{"type":"GatesTextHandler","settings":{{"gatesText":["a","b","c","d","e"]}}}}],
      "children":[{}]}}{},
    {{"name":"Doors","transform":{{"position":[0,0,65]}},"components":[
      {{"type":"BoxCollider","settings":{{"isTrigger":true,"size":[6,4,1]}}}},{{"type":"DoorOpener"}}],
      "children":[{{"name":"Left"}},{{"name":"Right"}}]}},
    {{"name":"Finish","transform":{{"position":[0,0,70]}},"components":[
      {{"type":"BoxCollider","settings":{{"isTrigger":true,"size":[6,4,1]}}}},
      {{"type":"WinCollissionHandler","settings":{{"_particleSystem":"/Burst"}}}}]}},
    {}])",
                     manager, road.substr(1), gems, Runner());
}

class FortuneRunTest : public FortuneTest {
 protected:
  // Places the character at z instead of running it there, so triggers in between are not met,
  // then lets time pass for the triggers to fire. The default 0.6 s also lets a bar fill end
  // before the next gate: a gain starts from the fill shown, and one that comes during a fill to
  // one is dropped.
  void RunTo(float z, float seconds = 0.6f) {
    Object("/Follower/Character").GetTransform().SetPosition(Vec3(0, 0, z));
    Seconds(seconds);
  }
  std::string Text(const std::string& path) { return Get<engine::Text>(path).GetText(); }
};

TEST_F(FortuneRunTest, ALevelUnlocksTheLastSentenceAndTheNextLevelResetsTheWholeFortuneOnPlay) {
  // The store must be set before the load, because the manager reads it while the scene loads.
  // With the chosen flag at 1 and fortune 1 stored nothing is drawn, so the paths below can name
  // F1.
  SetFortune(1, 1, 1, 0.0f);
  LoadLevel(Level());
  Frames(1);
  // This reference belongs to the first level's manager. After LoadNextLevel the test looks
  // objects up again or reads the store.
  FortuneManager& fortune = Get<FortuneManager>("/Manager");
  EXPECT_TRUE(Shown("/Manager/Fortunes/F1"));
  Get<UIManager>("/Manager").OnPlayButton();  // 1 of 2: no reset
  Frames(2);
  EXPECT_EQ(fortune.NumberOfUnLockedSentence(), 1);
  EXPECT_TRUE(Shown("/Manager/Canvas/Hud"));
  EXPECT_EQ(Text("/Manager/Canvas/Hud/Parts"), "1/2");

  RunTo(5.0f, 0.1f);  // two gems, 0.005 each
  RunTo(6.0f);
  EXPECT_EQ(TriggerCollectableGems::gemsAmount, 2);
  // Five stops at z = 10 to 50 give one gate each. The count was 1 of 2, so the one full bar
  // completes the fortune.
  for (int g = 0; g < 5; ++g) RunTo(10.0f + 10.0f * g);
  // The gems' 0.01 and five gates: the fifth gate's fill reaches 1.0, and its excess is lost.
  EXPECT_EQ(fortune.NumberOfUnLockedSentence(), 2);
  EXPECT_EQ(engine->GetPrefs().GetInt("FortuneNumberSentence"), 2);
  EXPECT_EQ(Get<engine::Image>("/Manager/Canvas/Hud/Frame/Bar").FillAmount(), 0.0f);

  RunTo(65.0f, 0.1f);
  EXPECT_TRUE(DoorOpener::isNearDoors);
  RunTo(70.0f, 0.1f);
  EXPECT_EQ(UIManager::currentState, UIManager::GameState::LevelComplete);
  EXPECT_FALSE(Shown("/Manager/Canvas/Hud"));
  // Hiding the Hud disables the bar, which stores its fill. The bar was emptied by the unlock, so
  // 0 is stored and the next level does not start with a full bar.
  EXPECT_EQ(engine->GetPrefs().GetFloat("CurrentFillBarProgress"), 0.0f);
  // The cards come up after a delay. The check is an assertion because the steps below open a card
  // from this set.
  Seconds(0.75f);
  ASSERT_TRUE(Shown("/Manager/Canvas/Complete/Sets/Cards"));
  Frames(1);
  EXPECT_EQ(Text("/Manager/Canvas/Complete/Bonus"), "2");

  Get<TaroCardOpener>("/Manager/Canvas/Complete/Sets/Cards/Card1").OpenCard();
  Seconds(4.0f);
  // The multiplier is read from the card instead of being fixed here. The size check guards the
  // index: the second character is the digit, so a label ending in 3 must turn the 2 gems into
  // "6".
  const std::string label = Text("/Manager/Canvas/Complete/Sets/Cards/Card1/Label");
  ASSERT_EQ(label.size(), 2u);
  EXPECT_EQ(Text("/Manager/Canvas/Complete/Bonus"), std::to_string(2 * (label[1] - '0')));
  EXPECT_TRUE(Shown("/Manager/Canvas/Complete/Final"));
  EXPECT_FALSE(Shown("/Manager/Canvas/Complete/Sets/Cards"));

  // The next level (build index 2: the same file) shows the whole fortune.
  Get<UIManager>("/Manager").LoadNextLevel();
  Frames(2);
  ASSERT_EQ(engine->ActiveBuildIndex(), 2);
  // The stored count of 2 covers both sentences, so S0 and S1 each have their text on and their
  // cover off.
  for (int s = 0; s < 2; ++s) {
    EXPECT_TRUE(Get<engine::Text>(fmt::format("/Manager/Fortunes/F1/S{}", s)).Enabled()) << s;
    EXPECT_FALSE(Shown(fmt::format("/Manager/Fortunes/F1/S{}/Cover", s))) << s;
  }
  // The flag is static and was true at the end of the last level, so this shows that it does not
  // carry over into the new one.
  EXPECT_FALSE(DoorOpener::isNearDoors);
  Get<UIManager>("/Manager").OnPlayButton();  // complete: the stored fortune is reset
  // Only the count, the chosen flag and the fill are checked. With the flag at 0, the next level
  // start draws a new fortune.
  EXPECT_EQ(engine->GetPrefs().GetInt("FortuneNumberSentence"), 0);
  EXPECT_EQ(engine->GetPrefs().GetInt("FortuneisChosen"), 0);
  EXPECT_EQ(engine->GetPrefs().GetFloat("CurrentFillBarProgress"), 0.0f);
  Frames(2);
  // The label shows the count after the reset; "2/2" here would mean it was written from the old
  // one.
  EXPECT_EQ(Text("/Manager/Canvas/Hud/Parts"), "0/2");
}

}  // namespace
}  // namespace game_test
