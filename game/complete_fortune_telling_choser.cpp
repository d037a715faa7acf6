/*
 * Reads the drawn fortune's number and the unlocked count from the FortuneManager above it, then
 * activates the matching child and one sentence under it. It runs once, at Start, and relies on
 * the manager having drawn its fortune by then. Later unlocks do not change what it shows.
 */
#include "game/complete_fortune_telling_choser.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/value_codec.h"

namespace game {

void CompleteFortuneTellingChoser::Describe(engine::ClassBuilder<CompleteFortuneTellingChoser>& c) {
  c.Setting("fortuneManager", &CompleteFortuneTellingChoser::fortuneManager);
}

void CompleteFortuneTellingChoser::Start() {
  fortuneManager = GetSceneObject().GetComponentInParent<FortuneManager>(true);
  const FortuneManager* fortune = fortuneManager.Get();
  if (!fortune) {
    engine::Log::ErrorF("CompleteFortuneTellingChoser on '{}' has no FortuneManager above it", Name());
    return;
  }
  fortuneTransforms.clear();
  engine::Transform& self = GetTransform();
  // The children must stand in the same order as the manager's fortunes, since one number indexes
  // both lists.
  for (size_t i = 0; i < self.ChildCount(); ++i) fortuneTransforms.emplace_back(self.GetChild(i));
  const int32_t number = fortune->ChosenFortuneNumber();
  // The number was drawn against the manager's own list, which may be longer than this copy.
  if (number < 0 || static_cast<size_t>(number) >= fortuneTransforms.size()) {
    engine::Log::ErrorF("CompleteFortuneTellingChoser on '{}' has no fortune {} among its {} children", Name(),
                        number, fortuneTransforms.size());
    return;
  }
  chosenFortuneTransform = fortuneTransforms[static_cast<size_t>(number)];
  engine::Transform* chosen = chosenFortuneTransform.Get();
  if (!chosen) return;
  chosen->GetSceneObject().SetActive(true);

  fortuneSentences.clear();
  for (size_t i = 0; i < chosen->ChildCount(); ++i) fortuneSentences.emplace_back(chosen->GetChild(i));
  // With 5 sentences, a count of 3 activates index 2, and a count of 7 activates index 4 through
  // the second check. A count of 0 activates none.
  const int32_t count = fortune->NumberOfUnLockedSentence();
  const auto sentences = static_cast<int32_t>(fortuneSentences.size());
  // The latest sentence; a count past the sentences (it is not capped) shows the last one below.
  if (count >= 1 && count <= sentences)
    if (engine::Transform* latest = fortuneSentences[static_cast<size_t>(count - 1)].Get())
      latest->GetSceneObject().SetActive(true);
  if (count >= sentences && sentences > 0)
    if (engine::Transform* last = fortuneSentences.back().Get()) last->GetSceneObject().SetActive(true);
  engine::Log::InfoF("{}", count);
  engine::Log::InfoF("{}", sentences);
}

}  // namespace game
