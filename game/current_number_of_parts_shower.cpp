/*
 * Writes the unlocked and total sentence counts into the text label on its own object once, at
 * Start, taking both from the FortuneManager above it.
 */
#include "game/current_number_of_parts_shower.h"

#include <string>

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/value_codec.h"

namespace game {

void CurrentNumberOfPartsShower::Describe(engine::ClassBuilder<CurrentNumberOfPartsShower>& c) {
  c.Setting("_fortuneManager", &CurrentNumberOfPartsShower::_fortuneManager);
}

void CurrentNumberOfPartsShower::Start() {
  _fortuneManager = GetSceneObject().GetComponentInParent<FortuneManager>(true);
  textOfParts = GetSceneObject().GetComponent<engine::Text>();
  const FortuneManager* fortune = _fortuneManager.Get();
  engine::Text* label = textOfParts.Get();
  if (!fortune || !label) {
    engine::Log::ErrorF("CurrentNumberOfPartsShower on '{}' needs a text label and a FortuneManager above it", Name());
    return;
  }
  // The unlocked count is written as stored, so it can exceed the total; the total is 0 when no
  // fortune is drawn.
  label->SetText(std::to_string(fortune->NumberOfUnLockedSentence()) + "/" + std::to_string(fortune->SentenceCount()));
}

}  // namespace game
