// The fortune across levels and across a new process on the same data folder: the bar's fill
// carries over, each full bar unlocks one sentence, and a wholly unlocked fortune is reset on
// Play and drawn again at the next level start.
#include <map>

#include "engine/prefs.h"
#include "engine/ui/image.h"
#include "tests/levels_game/levels_fixture.h"

namespace levels_test {
namespace {

// What one level showed of the fortune, sampled after every frame.
struct LevelWatch {
  int wraps = 0;          // full bars: the fill fell from full to empty
  float last = -1;
  int hudFrames = 0;
  float firstShown = -1;  // the fill the bar started with (set at its first frame, after the HUD's)
  int chosenAtStart = -1;     // "FortuneisChosen" at the level's first frame
  int sentencesAfterPlay = -1;  // the stored count, fill and chosen flag right after Play
  float fillAfterPlay = -1;
  int chosenAfterPlay = -1;
};

TEST_F(LevelsGameTest, TheFortuneGrowsLevelByLevelAndAcrossRunsThenStartsAgain) {
  std::map<int, LevelWatch> watch;  // by level number
  auto probe = [&] {
    if (!tracker.InLevel()) return;
    LevelWatch& w = watch[tracker.Level()];
    if (w.chosenAtStart < 0) w.chosenAtStart = eng->GetPrefs().GetInt("FortuneisChosen", 0);
    auto* fill = Find("/Canvas/Hud/FortuneBar/Fill");
    auto* hud = Find("/Canvas/Hud");
    if (!fill || !hud || !hud->ActiveInHierarchy()) return;
    const float f = fill->GetComponent<engine::Image>()->FillAmount();
    if (++w.hudFrames == 2) w.firstShown = f;
    if (w.hudFrames == 1) {
      w.sentencesAfterPlay = eng->GetPrefs().GetInt("FortuneNumberSentence", -1);
      w.fillAfterPlay = eng->GetPrefs().GetFloat("CurrentFillBarProgress", -1);
      w.chosenAfterPlay = eng->GetPrefs().GetInt("FortuneisChosen", -1);
    }
    if (w.last >= 0.99f && f < 0.01f) ++w.wraps;
    w.last = f;
  };

  // One process, then a new one on the same folder; every level continues the fortune where the
  // one before left it, until the whole fortune is unlocked; the next Play resets it, and the
  // level after that draws a fortune again.
  Boot();
  PlayLevels(2, probe);
  const int fortune = eng->GetPrefs().GetInt("WholeFortuneNumber", -1);
  Boot(2);
  PlayLevels(1, probe);
  EXPECT_EQ(eng->GetPrefs().GetInt("WholeFortuneNumber", -2), fortune) << "the new process keeps the drawn fortune";
  while (reports.back().sentences < reports.back().sentencesTotal && reports.size() < 9) PlayLevels(1, probe);
  ASSERT_GE(reports.back().sentences, reports.back().sentencesTotal) << "no fortune was wholly unlocked";
  PlayLevels(1, probe);  // the level whose Play resets it
  PlayLevels(1, probe);  // the level that draws again

  EXPECT_EQ(reports[2].level, 3);
  EXPECT_EQ(watch[3].chosenAtStart, 1);
  for (size_t k = 0; k + 2 < reports.size(); ++k) {
    const auto& r = reports[k];
    const LevelWatch& w = watch[r.level];
    const int before = k == 0 ? 0 : reports[k - 1].sentences;
    const float fillBefore = k == 0 ? 0.0f : reports[k - 1].bar;
    SCOPED_TRACE("level " + std::to_string(r.level));
    EXPECT_NEAR(w.firstShown, fillBefore, 1e-4) << "the bar starts where the last level left it, across runs too";
    EXPECT_EQ(r.sentences, before + w.wraps) << "one sentence per full bar";
    if (k > 0 && reports[k - 1].sentences < reports[k - 1].sentencesTotal) {
      EXPECT_EQ(r.sentencesTotal, reports[k - 1].sentencesTotal) << "the same fortune until it is whole";
    }
  }
  // The level after the whole fortune: Play set count, flag and fill to 0 before the run.
  const auto& resetLevel = reports[reports.size() - 2];
  const LevelWatch& reset = watch[resetLevel.level];
  EXPECT_EQ(reset.sentencesAfterPlay, 0);
  EXPECT_EQ(reset.chosenAfterPlay, 0);
  EXPECT_EQ(reset.fillAfterPlay, 0.0f);
  EXPECT_EQ(resetLevel.sentences, reset.wraps) << "counted from 0 again";
  // And the next level start drew a fortune again.
  EXPECT_EQ(watch[reports.back().level].chosenAtStart, 1);
}

}  // namespace
}  // namespace levels_test
