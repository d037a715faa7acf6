/*
 * Adds the multiplied gem count to the player's money as the component wakes. It reads the counter
 * at that moment, so the multiplier has to be applied beforehand.
 */
#include "game/bonus_payout.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/value_codec.h"
#include "game/bonus_gems_counter.h"
#include "services/money_system.h"

namespace game {

using services::MoneySystem;

void BonusPayout::Describe(engine::ClassBuilder<BonusPayout>&) {}

void BonusPayout::Awake() {
  if (_paid) return;
  // Set before the lookups, so a wake that finds either component missing is not retried.
  _paid = true;
  const BonusGemsCounter* counter = GetScene().FindFirst<BonusGemsCounter>(true);
  MoneySystem* money = GetScene().FindFirst<MoneySystem>(true);
  if (!counter || !money) {
    engine::Log::ErrorF("BonusPayout on '{}' needs a BonusGemsCounter and a MoneySystem in the scene", Name());
    return;
  }
  // The full product, not the label's number, which may still be climbing.
  const int32_t bonus = counter->BonusGemsNumber();
  if (money->Add(bonus)) engine::Log::InfoF("Bonus of {} paid; balance {}", bonus, money->PlayerMoney());
}

}  // namespace game
