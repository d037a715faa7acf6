/*
 * Keeps its own copy of the level's gem count, multiplies it by each value fired through
 * TaroCardOpener::CountBonusGems, and redraws the label after each change.
 */
#include "game/bonus_gems_counter.h"

#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/value_codec.h"
#include "game/taro_card_opener.h"
#include "game/trigger_collectable_gems.h"

namespace game {

void BonusGemsCounter::Describe(engine::ClassBuilder<BonusGemsCounter>& c) {
  c.Method("ShowCurrentNumberOfBonusGems", &BonusGemsCounter::ShowCurrentNumberOfBonusGems);
}

// Copies the count when the label first shows, which is at the finale.
void BonusGemsCounter::Start() {
  bonusGemsNumber = TriggerCollectableGems::gemsAmount;
  text = GetSceneObject().GetComponent<engine::Text>();
  // From here each fired multiplier reaches this component; the count and label handle are set
  // first so that a call finds both ready.
  TaroCardOpener::CountBonusGems.Add<&BonusGemsCounter::ShowCurrentNumberOfBonusGems>(*this);
  Show();
}

// The product replaces the stored count, so multipliers compound: 10 gems given 2 and then 3 show
// 20, then 60.
void BonusGemsCounter::ShowCurrentNumberOfBonusGems(int bonusMultiplier) {
  // Held at the 32-bit limits rather than overflowing.
  const int64_t product = static_cast<int64_t>(bonusMultiplier) * bonusGemsNumber;
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  bonusGemsNumber = static_cast<int32_t>(product < lo ? lo : product > hi ? hi : product);
  Show();
}

void BonusGemsCounter::Show() {
  // Without a label the count still changes and only the drawing is skipped.
  if (engine::Text* label = text.Get()) label->SetText(fmt::format("{}", bonusGemsNumber));
}

}  // namespace game
