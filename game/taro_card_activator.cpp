/*
 * Collects the children of taroParent in their order at the first frame and activates the one that
 * numberOfCard picks, leaving the active state of the others as it was.
 */
#include "game/taro_card_activator.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/value_codec.h"

namespace game {

void TaroCardActivator::Describe(engine::ClassBuilder<TaroCardActivator>& c) {
  c.Setting("taroParent", &TaroCardActivator::taroParent);
  c.Setting("numberOfCard", &TaroCardActivator::numberOfCard);
}

void TaroCardActivator::Start() {
  taroCards.clear();
  engine::Transform* parent = taroParent.Get();
  if (!parent) {
    engine::Log::ErrorF("TaroCardActivator on '{}' has no taroParent", Name());
    return;
  }
  for (size_t i = 0; i < parent->ChildCount(); ++i) taroCards.emplace_back(parent->GetChild(i));
  // 0, or a number past the cards, shows none.
  if (numberOfCard < 1 || static_cast<size_t>(numberOfCard) > taroCards.size()) return;
  // With three cards, 3 picks index 2 and 4 has already returned; the check above also keeps the
  // subtraction from going below 0.
  if (engine::Transform* card = taroCards[static_cast<size_t>(numberOfCard - 1)].Get())
    card->GetSceneObject().SetActive(true);
}

}  // namespace game
