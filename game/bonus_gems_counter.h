#pragma once
// The finale's bonus label: the level's gem count, multiplied by each card multiplier it
// receives. The number is multiplied at once; the label counts up to it as the card's flying
// icons land on it, one step per icon.
#include <cstdint>
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "engine/ui/text.h"

namespace game {

class BonusGemsCounter final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "BonusGemsCounter";
  static void Describe(engine::ClassBuilder<BonusGemsCounter>& c);

  // Seconds from the multiplier's arrival after which the label shows the whole bonus even if
  // fewer icons landed (a scene without a spawner aimed at it): the card sends its icons from
  // 0.25 s after the reveal, 0.1 s apart, and each flies 0.5 s.
  static constexpr float kLandingGrace = 1.25f;
  static constexpr float kLandingStep = 0.1f;

  int32_t BonusGemsNumber() const { return bonusGemsNumber; }
  void SetBonusGemsNumber(int32_t value) { bonusGemsNumber = value; }
  // What the label shows now: behind BonusGemsNumber while the icons are still landing.
  int32_t ShownNumber() const { return _shown; }

  void Start() override;
  void Update() override;
  void ShowCurrentNumberOfBonusGems(int bonusMultiplier);
  // An icon reached `target`: one step of the count when that is this label.
  void OnIconLanded(engine::Transform& target);

 private:
  void Show(int32_t value);

  int32_t bonusGemsNumber = 0;
  engine::Handle<engine::Text> text;
  // The count up: from _from to bonusGemsNumber in _steps steps, _landed of them done.
  int32_t _shown = 0, _from = 0;
  int _steps = 0, _landed = 0;
  double _countStarted = 0;
};

}  // namespace game
