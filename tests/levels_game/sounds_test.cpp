// The sounds of whole levels, as a player hears them, from the recording a headless run writes
// (DATA_DIR/sounds.jsonl): every moment in its order, one gem sound per gem in the very frame of
// the pickup, one tick per bonus gem, and the music started once for the whole session.
#include <algorithm>
#include <map>

#include "engine/device.h"
#include "engine/prefs.h"
#include "game/trigger_collectable_gems.h"
#include "tests/levels_game/levels_fixture.h"

namespace levels_test {
namespace {

struct Heard {
  std::string sound;
  double time;
  double volume;
};

std::vector<Heard> Recording(const std::filesystem::path& file) {
  std::vector<Heard> out;
  for (const auto& line : Lines(ReadText(file))) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << line;
    if (j.is_discarded()) continue;
    EXPECT_EQ(j.size(), 3u) << line;
    out.push_back({j.value("sound", ""), j.value("time", -1.0), j.value("volume", -1.0)});
  }
  return out;
}

// The names with runs of gems and gates folded and the unlocks left out: the order a level must
// keep.
std::vector<std::string> Folded(const std::vector<Heard>& heard, size_t from, size_t to) {
  std::vector<std::string> out;
  for (size_t i = from; i < to; ++i) {
    const std::string& s = heard[i].sound;
    if (s == "unlock") continue;  // counted on their own
    if ((s == "gem" || s == "gate") && !out.empty() && out.back() == "run") continue;
    out.push_back(s == "gem" || s == "gate" ? "run" : s);
  }
  return out;
}

TEST_F(LevelsGameTest, EveryLevelSoundsItsMomentsInOrderAndEachGemInItsFrame) {
  // The frames in which gems were picked up, and how many: the recording must match them.
  std::map<long, int> pickedAt;  // game time in ms -> gems
  int lastGems = 0;
  auto probe = [&] {
    const int gems = game::TriggerCollectableGems::gemsAmount;
    if (tracker.InLevel() && gems > lastGems) pickedAt[std::lround(eng->GetTime().time * 1000)] += gems - lastGems;
    lastGems = gems;
  };
  Boot();
  PlayLevels(2, probe);
  eng.reset();
  const std::vector<Heard> heard = Recording(data.Path() / "sounds.jsonl");
  ASSERT_FALSE(heard.empty());

  EXPECT_EQ(heard[0].sound, "music");
  EXPECT_EQ(std::count_if(heard.begin(), heard.end(), [](const Heard& h) { return h.sound == "music"; }), 1)
      << "the music goes on from level to level";
  for (size_t i = 1; i < heard.size(); ++i) EXPECT_GE(heard[i].time + 1e-9, heard[i - 1].time) << "in time order";

  // Each level: from the Play tap to the doors, the runner's pickups and gates (and the unlocks
  // of full bars); then the finish, the card, its multiplier and the count.
  size_t start = 1;
  int sentencesBefore = 0;
  for (const app::LevelReport& report : reports) {
    const auto doors = std::find_if(heard.begin() + static_cast<std::ptrdiff_t>(start), heard.end(),
                                    [](const Heard& h) { return h.sound == "doors"; });
    ASSERT_NE(doors, heard.end()) << "level " << report.level;
    const size_t d = static_cast<size_t>(doors - heard.begin());
    std::vector<std::string> run = Folded(heard, start, d);
    // A second level starts with the Next button's tap, then Play's.
    if (report.level > 1) {
      ASSERT_FALSE(run.empty());
      EXPECT_EQ(run.front(), "tap");
      run.erase(run.begin());
    }
    EXPECT_EQ(run, (std::vector<std::string>{"tap", "run"})) << "level " << report.level;
    int gems = 0, gates = 0, unlocks = 0;
    for (size_t i = start; i < d; ++i) {
      gems += heard[i].sound == "gem";
      gates += heard[i].sound == "gate";
      unlocks += heard[i].sound == "unlock";
    }
    EXPECT_EQ(unlocks, report.sentences - sentencesBefore) << "one unlock per sentence, level " << report.level;
    sentencesBefore = report.sentences;
    EXPECT_EQ(gems, report.gems) << "one gem sound per gem, level " << report.level;
    EXPECT_EQ(gates, report.gates) << "level " << report.level;

    // The finale: the doors, the finish, the card's tap and flip, the reveal, then one tick per
    // bonus gem while the other cards turn (quieter than the chosen one).
    ASSERT_GE(heard.size(), d + 5);
    EXPECT_EQ(heard[d + 1].sound, "finish");
    EXPECT_EQ(heard[d + 2].sound, "tap");
    EXPECT_EQ(heard[d + 3].sound, "card");
    EXPECT_EQ(heard[d + 4].sound, "reveal");
    size_t e = d + 5;
    int ticks = 0, otherCards = 0;
    for (; e < heard.size() && (heard[e].sound == "tick" || heard[e].sound == "card"); ++e) {
      ticks += heard[e].sound == "tick";
      if (heard[e].sound == "card") {
        ++otherCards;
        EXPECT_LT(heard[e].volume, heard[d + 3].volume);
      }
    }
    EXPECT_EQ(ticks, report.multiplier) << "level " << report.level;
    EXPECT_GE(otherCards, 1);
    start = e;
  }
  // Nothing after the last finale but the Next button's tap.
  EXPECT_LE(heard.size() - start, 1u);

  // Each gem sounds in the frame of its pickup.
  std::map<long, int> gemAt;
  for (const Heard& h : heard)
    if (h.sound == "gem") gemAt[std::lround(h.time * 1000)] += 1;
  EXPECT_EQ(gemAt, pickedAt);
}

TEST_F(LevelsGameTest, WithSoundSwitchedOffALevelPlaysNoSoundAtAll) {
  Boot();
  eng->GetPrefs().SetInt("Sound", 1);
  Boot();  // the next start reads the switch before the device would open
  EXPECT_TRUE(eng->GetDevices().audio->Muted());
  PlayLevels(1);
  eng.reset();
  EXPECT_FALSE(std::filesystem::exists(data.Path() / "sounds.jsonl"));
}

}  // namespace
}  // namespace levels_test
