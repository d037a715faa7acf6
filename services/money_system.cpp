#include "services/money_system.h"

#include <limits>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"

namespace services {

namespace {
constexpr int64_t kMaxBalance = std::numeric_limits<int32_t>::max();
}

void MoneySystem::Awake() {
  _playerMoney = GetEngine().GetPrefs().GetInt(PlayerMoneyPrefsId, 0);
  if (_playerMoney < 0) {
    // An edited or foreign store: the balance is never negative. The stored value stays until
    // the next change writes the balance.
    engine::Log::WarningF("Money: the stored {} is negative ({}); read as 0", PlayerMoneyPrefsId, _playerMoney);
    _playerMoney = 0;
  }
}

void MoneySystem::SetPlayerMoney(int32_t value) {
  _playerMoney = value < 0 ? 0 : value;
  GetEngine().GetPrefs().SetInt(PlayerMoneyPrefsId, _playerMoney);
}

bool MoneySystem::Add(int32_t money) {
  if (money <= 0) return false;
  const int64_t sum = int64_t{_playerMoney} + money;
  if (sum > kMaxBalance) {
    // Wrapping would turn a large balance negative; refusing keeps what the player has.
    engine::Log::WarningF("Money: adding {} to {} passes the largest balance; refused", money, _playerMoney);
    return false;
  }
  SetPlayerMoney(static_cast<int32_t>(sum));
  return true;
}

bool MoneySystem::Decrement(int32_t money) {
  if (_playerMoney < money) return false;
  // A negative amount raises the balance; done in 64 bits so it cannot wrap.
  const int64_t rest = int64_t{_playerMoney} - money;
  if (rest > kMaxBalance) {
    engine::Log::WarningF("Money: taking {} from {} passes the largest balance; refused", money, _playerMoney);
    return false;
  }
  SetPlayerMoney(static_cast<int32_t>(rest));
  return true;
}

}  // namespace services
