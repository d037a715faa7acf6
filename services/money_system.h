#pragma once
// The player's soft currency, kept in the preference store and never negative.
#include <cstdint>
#include <string_view>

#include "engine/component.h"

namespace services {

class MoneySystem final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "MoneySystem";
  static constexpr const char* PlayerMoneyPrefsId = "PlayerMoney";

  void Awake() override;

  int32_t PlayerMoney() const { return _playerMoney; }
  // A value below 0 is stored as 0.
  void SetPlayerMoney(int32_t value);

  // False, and no change, for 0 or less (or a sum past the largest balance).
  bool Add(int32_t money);
  // False, and no change, when the balance is below money.
  bool Decrement(int32_t money);
  bool IsPurchasable(int32_t price) const { return _playerMoney >= price; }

 private:
  int32_t _playerMoney = 0;
};

}  // namespace services
