// The fortune state: the draw on a first run, the display of unlocked sentences, the stored
// properties and the redraw guard.
#include "engine/prefs.h"
#include "engine/ui/text.h"
#include "game/fortune_manager.h"
#include "tests/game/fortune_fixture.h"

using game::FortuneManager;

namespace game_test {
namespace {

class FortuneStateTest : public FortuneTest {
 protected:
  FortuneManager& Fortune() { return Get<FortuneManager>("Manager"); }
  bool LabelOn(const std::string& sentence) { return Get<engine::Text>(sentence).Enabled(); }
};

TEST_F(FortuneStateTest, AFirstRunDrawsAndStoresAFortuneBeforeAnyFrame) {
  LoadScene(Manager(3, 5));
  const int drawn = Pref("WholeFortuneNumber");
  ASSERT_GE(drawn, 0);
  ASSERT_LT(drawn, 3);
  EXPECT_EQ(Pref("FortuneisChosen"), 1);
  EXPECT_EQ(Fortune().ChosenFortuneNumber(), drawn);
  for (int f = 0; f < 3; ++f) EXPECT_EQ(Shown(fmt::format("Manager/Fortunes/F{}", f)), f == drawn) << f;
  EXPECT_EQ(Fortune().ChosenFortuneTransform(), &Object(fmt::format("Manager/Fortunes/F{}", drawn)).GetTransform());
  EXPECT_EQ(Fortune().SentenceCount(), 5);
  // Nothing unlocked: every sentence stays as authored.
  for (int s = 0; s < 5; ++s) {
    EXPECT_FALSE(LabelOn(fmt::format("Manager/Fortunes/F{}/S{}", drawn, s)));
    EXPECT_TRUE(Shown(fmt::format("Manager/Fortunes/F{}/S{}/Cover", drawn, s)));
  }
}

TEST_F(FortuneStateTest, TheDrawComesFromTheSeededGenerator) {
  std::vector<int> draws;
  for (int run = 0; run < 2; ++run) {
    engine->GetPrefs().DeleteAll();
    engine->GetRandom().Seed(1234);
    LoadScene(Manager(7, 2));
    draws.push_back(Pref("WholeFortuneNumber"));
  }
  EXPECT_EQ(draws[0], draws[1]);
  // Different seeds reach every fortune.
  std::set<int> seen;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    engine->GetPrefs().DeleteAll();
    engine->GetRandom().Seed(seed);
    LoadScene(Manager(3, 1));
    seen.insert(Pref("WholeFortuneNumber"));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST_F(FortuneStateTest, AStoredFortuneIsShownWithItsUnlockedSentences) {
  struct Case {
    int unlocked;
    int shown;  // sentences 0..shown-1 show their text and hide their covers
  };
  for (const Case c : {Case{0, 0}, Case{2, 2}, Case{5, 5}, Case{9, 5}}) {
    SCOPED_TRACE(c.unlocked);
    SetFortune(1, 2, c.unlocked);
    LoadScene(Manager(3, 5));
    EXPECT_EQ(Pref("WholeFortuneNumber"), 2);  // not drawn again
    EXPECT_TRUE(Shown("Manager/Fortunes/F2"));
    EXPECT_FALSE(Shown("Manager/Fortunes/F0"));
    EXPECT_FALSE(Shown("Manager/Fortunes/F1"));
    EXPECT_EQ(Fortune().NumberOfUnLockedSentence(), c.unlocked);
    for (int s = 0; s < 5; ++s) {
      const std::string path = fmt::format("Manager/Fortunes/F2/S{}", s);
      EXPECT_EQ(LabelOn(path), s < c.shown) << s;
      EXPECT_EQ(Shown(path + "/Cover"), s >= c.shown) << s;
    }
  }
}

TEST_F(FortuneStateTest, EachPropertyWritesItsKeyAtOnce) {
  SetFortune(1, 0, 0);
  LoadScene(Manager(3, 5));
  FortuneManager& f = Fortune();
  f.SetNumberOfUnLockedSentence(4);
  f.SetIsChosenFortune(0);
  f.SetChosenFortuneNumber(2);
  f.SetCurrentFillBar(0.35f);
  EXPECT_EQ(engine->GetPrefs().GetInt("FortuneNumberSentence"), 4);
  EXPECT_EQ(engine->GetPrefs().GetInt("FortuneisChosen"), 0);
  EXPECT_EQ(engine->GetPrefs().GetInt("WholeFortuneNumber"), 2);
  EXPECT_EQ(engine->GetPrefs().GetFloat("CurrentFillBarProgress"), 0.35f);
  EXPECT_EQ(f.NumberOfUnLockedSentence(), 4);
  EXPECT_EQ(f.CurrentFillBar(), 0.35f);
  // The chosen transform is plain state.
  f.SetChosenFortuneTransform(nullptr);
  EXPECT_EQ(engine->GetPrefs().GetInt("WholeFortuneNumber"), 2);
  // The fill is read back at the next level start.
  LoadScene(Manager(3, 5));
  EXPECT_EQ(Fortune().CurrentFillBar(), 0.35f);
}

TEST_F(FortuneStateTest, ReChoosePredictionWaitsForTheWholeFortuneAndRunsOncePerScene) {
  SetFortune(1, 1, 4);
  LoadScene(Manager(3, 5));
  FortuneManager& f = Fortune();
  f.ReChoosePrediction();  // 4 of 5: nothing
  EXPECT_EQ(Pref("WholeFortuneNumber"), 1);
  EXPECT_EQ(Pref("FortuneisChosen"), 1);

  // Complete, with the chosen flag cleared: a new draw, stored at once.
  f.SetNumberOfUnLockedSentence(5);
  f.SetIsChosenFortune(0);
  engine->GetRandom().Seed(99);
  f.ReChoosePrediction();
  EXPECT_EQ(Pref("FortuneisChosen"), 1);
  const int redrawn = Pref("WholeFortuneNumber");
  EXPECT_TRUE(Shown(fmt::format("Manager/Fortunes/F{}", redrawn)));
  EXPECT_EQ(f.ChosenFortuneTransform(), &Object(fmt::format("Manager/Fortunes/F{}", redrawn)).GetTransform());

  // A second call in the same scene is ignored.
  f.SetIsChosenFortune(0);
  f.ReChoosePrediction();
  EXPECT_EQ(Pref("FortuneisChosen"), 0);
}

TEST_F(FortuneStateTest, ThePlayResetLeavesTheDrawToTheNextLevelStart) {
  SetFortune(1, 1, 5, 0.6f);
  LoadScene(Manager(3, 5));
  FortuneManager& f = Fortune();
  // What the play button does with a complete fortune.
  f.SetNumberOfUnLockedSentence(0);
  f.SetIsChosenFortune(0);
  f.SetCurrentFillBar(0.0f);
  f.ReChoosePrediction();  // the count is 0 now: returns at its guard
  EXPECT_EQ(Pref("FortuneisChosen"), 0);
  EXPECT_EQ(Pref("WholeFortuneNumber"), 1);
  LoadScene(Manager(3, 5));
  EXPECT_EQ(Pref("FortuneisChosen"), 1);
  EXPECT_EQ(Fortune().NumberOfUnLockedSentence(), 0);
  EXPECT_EQ(Fortune().CurrentFillBar(), 0.0f);
}

TEST_F(FortuneStateTest, AStoredNumberOutsideTheScenesFortunesIsDrawnAgain) {
  SetFortune(1, 7, 2);
  LoadScene(Manager(3, 5));
  const int drawn = Pref("WholeFortuneNumber");
  EXPECT_GE(drawn, 0);
  EXPECT_LT(drawn, 3);
  EXPECT_TRUE(Shown(fmt::format("Manager/Fortunes/F{}", drawn)));
  EXPECT_EQ(Fortune().NumberOfUnLockedSentence(), 2);  // progress kept
  EXPECT_EQ(log->Texts(engine::LogLevel::Warning).size(), 1u);
}

TEST_F(FortuneStateTest, AManagerWithoutFortunesSaysSoAndHasNoChosenFortune) {
  LoadScene(R"({"name":"Manager","components":[{"type":"FortuneManager"}]})");
  EXPECT_EQ(Fortune().ChosenFortuneTransform(), nullptr);
  EXPECT_EQ(Fortune().SentenceCount(), 0);
  EXPECT_EQ(log->Texts(engine::LogLevel::Error).size(), 1u);
  Fortune().ReChoosePrediction();  // nothing to draw from, and no crash
}

}  // namespace
}  // namespace game_test
