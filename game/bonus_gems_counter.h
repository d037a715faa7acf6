#pragma once
// The finale's bonus label: the level's gem count, multiplied by each card multiplier it
// receives.
#include <cstdint>
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/text.h"

namespace game {

class BonusGemsCounter final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "BonusGemsCounter";
  static void Describe(engine::ClassBuilder<BonusGemsCounter>& c);

  int32_t BonusGemsNumber() const { return bonusGemsNumber; }
  void SetBonusGemsNumber(int32_t value) { bonusGemsNumber = value; }

  void Start() override;
  void ShowCurrentNumberOfBonusGems(int bonusMultiplier);

 private:
  void Show();

  int32_t bonusGemsNumber = 0;
  engine::Handle<engine::Text> text;
};

}  // namespace game
