// The whole road of a level in the shipped scenes, played by the autopilot from boot: the menu,
// the run, the finale with its wake order, the next level; and what analytics saw of it.
#include <algorithm>
#include <set>

#include "engine/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/levels_game/levels_fixture.h"

namespace levels_test {
namespace {

int ExtraChildren(engine::SceneObject* o, int authored) {
  return o ? static_cast<int>(o->ChildCount()) - authored : 0;
}

TEST_F(LevelsGameTest, TheFirstLevelFromBootToTheNextLevel) {
  Boot();
  // What the player sees along the way, sampled after every frame of the first level.
  bool menuShown = false, hudShown = false, completeShown = false;
  int maxRunIcons = 0, maxBonusIcons = 0, bonusAtScreen = -1;
  float maxFill = 0;
  std::set<std::string> banners;
  PlayLevels(1, [&] {
    if (eng->ActiveBuildIndex() != 1) return;
    auto shown = [&](const char* path) {
      auto* o = Find(path);
      return o && o->ActiveInHierarchy();
    };
    menuShown |= shown("/Canvas/MainMenu/Play");
    hudShown |= shown("/Canvas/Hud");
    maxRunIcons = std::max(maxRunIcons, ExtraChildren(Find("/Canvas/Hud/GemFlight"), 2));
    if (auto* fill = Find("/Canvas/Hud/FortuneBar/Fill"))
      maxFill = std::max(maxFill, fill->GetComponent<engine::Image>()->FillAmount());
    if (auto* label = Find("/Canvas/Hud/Banner/Label"); label && !label->GetComponent<engine::Text>()->text.empty())
      banners.insert(label->GetComponent<engine::Text>()->text);
    if (shown("/Canvas/LevelComplete")) {
      completeShown = true;
      maxBonusIcons = std::max(maxBonusIcons, ExtraChildren(Find("/Canvas/LevelComplete/BonusFlight"), 2));
      if (bonusAtScreen < 0 && shown("/Canvas/LevelComplete/Bonus")) {
        const auto& t = Find("/Canvas/LevelComplete/Bonus")->GetComponent<engine::Text>()->text;
        if (t != "0") bonusAtScreen = std::stoi(t);
      }
    }
  });
  ASSERT_EQ(reports.size(), 1u);
  const auto& r = reports[0];

  // 1-3: the boot scene loaded the saved level, the menu showed and Play started the run.
  EXPECT_EQ(r.level, 1);
  EXPECT_EQ(r.scene, 1);
  EXPECT_TRUE(menuShown && hudShown);
  EXPECT_EQ(eng->GetPrefs().GetInt("FortuneisChosen", 0), 1) << "the first level start drew a fortune";
  // 4: gems and gates filled the bar, icons flew, the banner showed the level's phrases.
  EXPECT_GT(r.gems, 150);
  EXPECT_EQ(r.gates, 3);
  EXPECT_GT(maxRunIcons, 0);
  EXPECT_GT(maxFill, 0.2f);
  EXPECT_TRUE(banners.contains("Love is closer than you think")) << banners.size();
  // 5-6: the finale. The cards wake before the bonus counter and the spawner subscribe, so the
  // chosen card's icons fly (one per unit) and the bonus is the level's gems times the multiplier.
  EXPECT_TRUE(completeShown);
  EXPECT_TRUE(std::set<int>({2, 3, 4, 5, 6, 8}).contains(r.multiplier)) << r.multiplier;
  EXPECT_EQ(r.bonus, r.gems * r.multiplier);
  EXPECT_EQ(bonusAtScreen, r.gems) << "the counter copies the gem count when its screen is shown";
  EXPECT_EQ(maxBonusIcons, r.multiplier);
  EXPECT_GE(r.seconds, 30.0);
  EXPECT_LE(r.seconds, 60.0);
  // 7: Next loaded the next level, and analytics saw the start, the completion with its attempt
  // and the next start.
  EXPECT_EQ(eng->ActiveBuildIndex(), 2);
  EXPECT_EQ(eng->GetPrefs().GetInt("TotalFinishedScenes", 0), 2);
  EXPECT_EQ(eng->GetPrefs().GetInt("CurrentScene", 0), 2);
  eng.reset();  // flushes the event file
  EXPECT_EQ(PublisherEvents(), (std::vector<std::string>{"level_start 1 1", "level_complete 1 1", "level_start 2 1"}));
}

// Past the last level of the build every completion picks a level at random, never the boot
// scene nor the first level, and the saved level stays past the end.
TEST_F(LevelsGameTest, PastTheEndOfTheBuildLevelsComeAtRandom) {
  {
    engine::PreferenceStore prefs(data.Path() / "prefs.json", nullptr);
    prefs.SetInt("CurrentScene", 6);
    prefs.SetInt("TotalFinishedScenes", 6);
    prefs.FlushNow();
  }
  Boot(3);
  PlayLevels(3);
  EXPECT_EQ(reports[0].scene, 6);
  EXPECT_EQ(reports[0].level, 6);
  for (size_t i = 1; i < reports.size(); ++i) {
    EXPECT_GE(reports[i].scene, 2) << i;
    EXPECT_LE(reports[i].scene, 6) << i;
    EXPECT_EQ(reports[i].level, 6 + static_cast<int>(i));
  }
  EXPECT_EQ(eng->GetPrefs().GetInt("CurrentScene", 0), 7);
  EXPECT_GE(eng->ActiveBuildIndex(), 2);
}

}  // namespace
}  // namespace levels_test
