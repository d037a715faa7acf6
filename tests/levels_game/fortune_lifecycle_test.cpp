// The fortune across levels and across a new process on the same data folder: the bar's fill
// carries over, each full bar unlocks one sentence, and a wholly unlocked fortune is reset on
// Play and drawn again at the next level start.
#include "engine/ui/image.h"
#include "tests/levels_game/levels_fixture.h"

namespace levels_test {
namespace {

struct BarWatch {
  int wraps = 0;        // full bars this level: the fill fell from full to empty
  float last = -1;
  float firstShown = -1;  // the fill the bar started the level with
};

TEST_F(LevelsGameTest, TheFortuneGrowsLevelByLevelAndAcrossRunsThenStartsAgain) {
  BarWatch bar;
  int levelSeen = -1;
  bool resetSeenOnPlay = false, redrawnAfterReset = false, completeBeforePlay = false;
  auto probe = [&] {
    if (tracker.Level() != levelSeen) {  // a new level scene (the level number identifies it)
      levelSeen = tracker.Level();
      bar = {};
      if (resetSeenOnPlay && eng->Prefs().GetInt("FortuneisChosen", 0) == 1) redrawnAfterReset = true;
    }
    auto* fill = Find("/Canvas/Hud/FortuneBar/Fill");
    auto* hud = Find("/Canvas/Hud");
    if (!fill || !hud || !hud->ActiveInHierarchy()) return;
    const float f = fill->GetComponent<engine::Image>()->FillAmount();
    if (bar.firstShown < 0) {
      bar.firstShown = f;
      // The first HUD frame is the first frame after Play: a wholly unlocked fortune is reset.
      if (completeBeforePlay) {
        resetSeenOnPlay = eng->Prefs().GetInt("FortuneNumberSentence", -1) == 0 &&
                          eng->Prefs().GetInt("FortuneisChosen", -1) == 0 &&
                          eng->Prefs().GetFloat("CurrentFillBarProgress", -1) == 0.0f;
      }
    }
    if (bar.last >= 0.99f && f < 0.01f) ++bar.wraps;
    bar.last = f;
  };

  // One process: each level unlocks one sentence per full bar and stores the fill it ends with.
  Boot();
  int sentences = 0;
  float fill = 0;
  for (int level = 0; level < 2; ++level) {
    PlayLevels(1, probe);
    const auto& r = reports.back();
    EXPECT_NEAR(bar.firstShown, fill, 1e-4) << "the bar starts where the last level left it";
    EXPECT_EQ(r.sentences, sentences + bar.wraps) << "one sentence per full bar";
    EXPECT_GT(bar.wraps + (r.bar > fill ? 1 : 0), 0);
    sentences = r.sentences;
    fill = r.bar;
  }
  // A new process on the same folder: the same fortune, the stored fill and count.
  const int fortune = eng->Prefs().GetInt("WholeFortuneNumber", -1);
  Boot(2);
  levelSeen = -1;
  for (int level = 0; level < 6 && !redrawnAfterReset; ++level) {
    completeBeforePlay = sentences >= (reports.empty() ? 99 : reports.back().sentencesTotal);
    PlayLevels(1, probe);
    const auto& r = reports.back();
    if (!completeBeforePlay) {
      EXPECT_NEAR(bar.firstShown, fill, 1e-4);
      EXPECT_EQ(r.sentences, sentences + bar.wraps);
      if (level == 0) {
        EXPECT_EQ(eng->Prefs().GetInt("WholeFortuneNumber", -2), fortune);
      }
    } else {
      EXPECT_TRUE(resetSeenOnPlay) << "Play resets a wholly unlocked fortune";
      EXPECT_EQ(r.sentences, bar.wraps) << "counted from 0 again";
    }
    sentences = r.sentences;
    fill = r.bar;
  }
  // Reset on Play, then the next level start drew a fortune again.
  EXPECT_TRUE(resetSeenOnPlay);
  EXPECT_TRUE(redrawnAfterReset);
}

}  // namespace
}  // namespace levels_test
