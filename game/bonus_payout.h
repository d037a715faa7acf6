#pragma once
// Pays the level's bonus into the wallet when the final view shows: the bonus label's number
// goes to MoneySystem.Add once. It sits on the final view, before the labels that show the
// balance, so that they start with the bonus already in it.
#include <string_view>

#include "engine/component.h"

namespace game {

class BonusPayout final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "BonusPayout";
  static void Describe(engine::ClassBuilder<BonusPayout>& c);

  void Awake() override;

  bool Paid() const { return _paid; }

 private:
  bool _paid = false;
};

}  // namespace game
