#pragma once
// One tarot card of the finale. The first card tapped in a level flips, reveals a random
// multiplier, fires CountBonusGems once and MoveGem once per unit, then switches to the final
// view; once its reveal has ended the other cards flip to show multipliers of their own.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/ui/text.h"
#include "game/callback_list.h"

namespace engine {
class Random;
}

namespace game {

class TaroCardOpener final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "TaroCardOpener";
  static void Describe(engine::ClassBuilder<TaroCardOpener>& c);

  void Awake() override;
  void Start() override;
  void Update() override;

  // Handler of the card's tap (a button wired in the scene).
  void OpenCard();

  // Gameplay hooks: once per bonus gem with the chosen card's object; once with its multiplier.
  static inline game::CallbackList<engine::SceneObject&> MoveGem;
  static inline game::CallbackList<int> CountBonusGems;

  static constexpr std::array<int, 6> multipliers = {2, 3, 4, 5, 6, 8};

  bool IsChosenBonusCard() const { return isChosenBonusCard; }
  // A multiplier at a uniform index of multipliers, from the engine's seeded generator.
  static int DrawMultiplier(engine::Random& random);

 private:
  engine::Routine WaitToOpenCard();
  // Scale to (0,1,1) and hide the back, back to (1,1,1), then shake the label and show "X<m>".
  // The chosen card also fires CountBonusGems then, and lets the other cards go when its shake
  // has ended.
  void Flip(int multiplier, bool chosen);

  engine::Handle<engine::Transform> finalView;    // set in the scene
  engine::Handle<engine::Transform> currentView;  // set in the scene
  engine::Handle<engine::Text> text;
  bool isChosenBonusCard = false;

  // Hooks of this class alone.
  static inline bool isChoosedCard = false;
  static inline bool isAllowedToShowAllCards = false;
  // Resets every gameplay hook of every class (game/gameplay_hooks.h).
  friend void ResetGameplayHooks();
};

}  // namespace game
