#pragma once
// Helpers for the fortune, finale, bar and scenery tests on top of the level fixture: the
// fortunes the way the levels hold them (a chooser whose children are inactive fortunes, each
// with sentences that carry a disabled label and a cover as their first child), and the stored
// fortune state.
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "tests/game/game_fixture.h"

namespace game_test {

class FortuneTest : public GameTest {
 protected:
  // Loads a level whose root objects are the given comma-separated JSON objects. Runs no frame.
  void LoadScene(const std::string& objects) { LoadLevel("[" + objects + "]"); }

  // Frames of 1/60 s until the game time reaches t (seconds since the engine started).
  void Until(double t) {
    while (engine->GetTime().time < t) Frames(1);
  }

  // Scene text, usable outside the fixture too.
 public:
  // The fortune chooser object `name` with `fortunes` fortunes of `sentences` sentences each.
  static std::string Fortunes(const std::string& name, int fortunes, int sentences) {
    std::vector<std::string> fs;
    for (int f = 0; f < fortunes; ++f) {
      std::vector<std::string> ss;
      for (int s = 0; s < sentences; ++s)
        ss.push_back(fmt::format(R"({{"name":"S{}","transform":{{"type":"RectTransform"}},
            "components":[{{"type":"Text","enabled":false,"settings":{{"text":"F{} S{}"}}}}],
            "children":[{{"name":"Cover"}}]}})",
                                 s, f, s));
      fs.push_back(fmt::format(R"({{"name":"F{}","active":false,"children":[{}]}})", f, fmt::join(ss, ",")));
    }
    return fmt::format(R"({{"name":"{}","children":[{}]}})", name, fmt::join(fs, ","));
  }

  // The manager object with its FortuneManager over the chooser /Manager/Fortunes, and the
  // given extra children (comma-separated JSON objects).
  static std::string Manager(int fortunes, int sentences, const std::string& extraChildren = "") {
    return fmt::format(R"({{"name":"Manager","components":[{{"type":"FortuneManager","settings":{{
        "fortuneTellingChoserTransform":"/Manager/Fortunes"}}}}],"children":[{}{}{}]}})",
                       Fortunes("Fortunes", fortunes, sentences), extraChildren.empty() ? "" : ",", extraChildren);
  }

 protected:
  void SetFortune(int chosen, int number, int unlocked, float fill = 0.0f) {
    engine::PreferenceStore& p = engine->GetPrefs();
    p.SetInt("FortuneisChosen", chosen);
    p.SetInt("WholeFortuneNumber", number);
    p.SetInt("FortuneNumberSentence", unlocked);
    p.SetFloat("CurrentFillBarProgress", fill);
  }
  int Pref(const char* key) { return engine->GetPrefs().GetInt(key, -1); }
};

}  // namespace game_test
