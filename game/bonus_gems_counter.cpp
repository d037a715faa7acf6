/*
 * Multiplies a gem count and makes a label climb to the product in equal shares. A multiplier
 * event fixes the new total at once and sets the number of steps; landing events for this object's
 * transform then move the label, and the frame hook jumps to the total when landings stay away too
 * long. Start must copy the count first, since the multiplier works on that copy.
 */
#include "game/bonus_gems_counter.h"

#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/value_codec.h"
#include "game/feedback.h"
#include "game/gems_sprite_spawner.h"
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
  TaroCardOpener::CountBonusGems.Add<&BonusGemsCounter::ShowCurrentNumberOfBonusGems>(*this);
  GemsSpriteSpawner::IconLanded.Add<&BonusGemsCounter::OnIconLanded>(*this);
  Show(bonusGemsNumber);
}

void BonusGemsCounter::ShowCurrentNumberOfBonusGems(int bonusMultiplier) {
  // Held at the 32-bit limits rather than overflowing.
  const int64_t product = static_cast<int64_t>(bonusMultiplier) * bonusGemsNumber;
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  bonusGemsNumber = static_cast<int32_t>(product < lo ? lo : product > hi ? hi : product);
  // One step per icon the card sends: as many as its multiplier.
  _from = _shown;
  // The count resumes from the number on display. A multiplier of zero or less takes no steps, so
  // the label changes at once.
  _steps = bonusMultiplier > 0 ? bonusMultiplier : 0;
  _landed = 0;
  _countStarted = GetEngine().GetTime().time;
  if (_steps == 0) Show(bonusGemsNumber);
}

void BonusGemsCounter::OnIconLanded(engine::Transform& target) {
  // With _steps at 0 this also returns before the division below.
  if (&target != &GetTransform() || _landed >= _steps) return;
  ++_landed;
  Feedback::BonusCounted();
  // Multiplying before dividing makes the last step hit the total exactly: from 7 to 21 in 3 steps
  // shows 11, 16, 21.
  const int64_t span = static_cast<int64_t>(bonusGemsNumber) - _from;
  Show(static_cast<int32_t>(_from + span * _landed / _steps));
}

void BonusGemsCounter::Update() {
  if (_landed >= _steps || _shown == bonusGemsNumber) return;
  // Five steps wait 1.25 + 0.5 = 1.75 seconds.
  const double late = kLandingGrace + kLandingStep * _steps;
  if (GetEngine().GetTime().time - _countStarted < late) return;
  // Icons landing after this are ignored.
  _landed = _steps;
  Show(bonusGemsNumber);
}

void BonusGemsCounter::Show(int32_t value) {
  _shown = value;
  if (engine::Text* label = text.Get()) label->SetText(fmt::format("{}", value));
}

}  // namespace game
