#include "game/fortune_manager.h"

#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/ui/text.h"
#include "engine/value_codec.h"

namespace game {

void FortuneManager::Describe(engine::ClassBuilder<FortuneManager>& c) {
  c.Setting("fortuneTellingChoserTransform", &FortuneManager::fortuneTellingChoserTransform);
}

// Each setter makes its key's string once: a value set during play (the count unlocked when the
// bar fills) then does not build it again.
void FortuneManager::SetNumberOfUnLockedSentence(int32_t value) {
  numberOfUnLockedSentence = value;
  static const std::string key(NumberOfUnlockedSentPrefsId);
  GetEngine().GetPrefs().SetInt(key, value);
}

void FortuneManager::SetIsChosenFortune(int32_t value) {
  isChosenFortune = value;
  static const std::string key(isChosenFortunePrefsId);
  GetEngine().GetPrefs().SetInt(key, value);
}

void FortuneManager::SetChosenFortuneNumber(int32_t value) {
  chosenFortuneNumber = value;
  static const std::string key(ChosenFortuneNumberPrefsId);
  GetEngine().GetPrefs().SetInt(key, value);
}

void FortuneManager::SetCurrentFillBar(float value) {
  currentFillBar = value;
  static const std::string key(CurrentFillPrefsId);
  GetEngine().GetPrefs().SetFloat(key, value);
}

int32_t FortuneManager::SentenceCount() const {
  const engine::Transform* chosen = chosenFortuneTransform.Get();
  return chosen ? static_cast<int32_t>(chosen->ChildCount()) : 0;
}

void FortuneManager::Awake() {
  engine::PreferenceStore& prefs = GetEngine().GetPrefs();
  numberOfUnLockedSentence = prefs.GetInt(NumberOfUnlockedSentPrefsId, 0);
  isChosenFortune = prefs.GetInt(isChosenFortunePrefsId, 0);
  chosenFortuneNumber = prefs.GetInt(ChosenFortuneNumberPrefsId, 0);
  currentFillBar = prefs.GetFloat(CurrentFillPrefsId, 0.0f);

  if (numberOfUnLockedSentence < 0) {
    // No count of unlocked sentences is below 0 (an edited or damaged store): the fortune starts
    // again, drawn afresh, as a stored fortune that is not among the scene's is.
    engine::Log::WarningF("FortuneManager: stored sentence count {} is below 0; drawing a fortune again",
                          numberOfUnLockedSentence);
    SetNumberOfUnLockedSentence(0);
    isChosenFortune = 0;
  }

  fortunesTransforms.clear();
  if (engine::Transform* chooser = fortuneTellingChoserTransform.Get()) {
    for (size_t i = 0; i < chooser->ChildCount(); ++i) fortunesTransforms.emplace_back(chooser->GetChild(i));
  } else {
    engine::Log::ErrorF("FortuneManager on '{}' has no fortuneTellingChoserTransform", Name());
  }

  ActivateOrDrawFortune();

  fortuneSentences.clear();
  engine::Transform* chosen = chosenFortuneTransform.Get();
  if (!chosen) return;
  for (size_t i = 0; i < chosen->ChildCount(); ++i) fortuneSentences.emplace_back(chosen->GetChild(i));
  for (size_t j = 0; j < fortuneSentences.size() && static_cast<int64_t>(j) < numberOfUnLockedSentence; ++j) {
    engine::Transform* sentence = fortuneSentences[j].Get();
    if (!sentence) continue;
    engine::SceneObject& object = sentence->GetSceneObject();
    object.SetActive(true);
    if (engine::Text* label = object.GetComponent<engine::Text>()) label->SetEnabled(true);
    if (engine::SceneObject* cover = object.Child(0)) cover->SetActive(false);
  }
}

void FortuneManager::ActivateOrDrawFortune() {
  const int count = static_cast<int>(fortunesTransforms.size());
  // With no fortunes in the scene the stored number and flag are left as they are.
  if (count == 0) {
    chosenFortuneTransform = nullptr;
    return;
  }
  if (isChosenFortune == 0) {
    SetChosenFortuneNumber(GetEngine().GetRandom().Range(0, count));
  } else if (chosenFortuneNumber < 0 || chosenFortuneNumber >= count) {
    // A stored number from a build with other fortunes: draw afresh rather than index past the
    // end; the progress of the lost fortune is kept.
    engine::Log::WarningF("FortuneManager: stored fortune {} is not among the {} fortunes of the scene; drawing again",
                          chosenFortuneNumber, count);
    SetChosenFortuneNumber(GetEngine().GetRandom().Range(0, count));
  }
  engine::Transform* fortune = fortunesTransforms[static_cast<size_t>(chosenFortuneNumber)].Get();
  if (fortune) fortune->GetSceneObject().SetActive(true);
  // Stored once a number has been drawn, so later loads take that number instead of drawing again.
  if (isChosenFortune == 0) SetIsChosenFortune(1);
  chosenFortuneTransform = fortune;
}

void FortuneManager::ReChoosePrediction() {
  // With 4 of 5 sentences unlocked this returns at once. Past the check, a new number is drawn
  // only if isChosenFortune has been set back to 0 or the stored number is out of range; otherwise
  // the same fortune is activated again.
  if (numberOfUnLockedSentence < SentenceCount() || isReChosen) return;
  isReChosen = true;
  ActivateOrDrawFortune();
}

}  // namespace game
