#pragma once
// The persistent fortune: which fortune of the scene was drawn, how many of its sentences are
// unlocked, and the fill of the fortune bar. Each stored property writes its preference key at
// once. At the creation hook it draws a fortune when none is stored and shows the unlocked
// sentences; it sits on the UI manager's object, which reads and resets it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/transform.h"

namespace game {

class FortuneManager final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "FortuneManager";
  static void Describe(engine::ClassBuilder<FortuneManager>& c);

  void Awake() override;

  // Stored properties: reading returns the in-memory copy, setting writes the key at once.
  int32_t NumberOfUnLockedSentence() const { return numberOfUnLockedSentence; }
  void SetNumberOfUnLockedSentence(int32_t value);
  int32_t IsChosenFortune() const { return isChosenFortune; }
  void SetIsChosenFortune(int32_t value);
  int32_t ChosenFortuneNumber() const { return chosenFortuneNumber; }
  void SetChosenFortuneNumber(int32_t value);
  float CurrentFillBar() const { return currentFillBar; }
  void SetCurrentFillBar(float value);

  // The drawn fortune (its children are the sentences); setting it stores nothing.
  engine::Transform* ChosenFortuneTransform() const { return chosenFortuneTransform.Get(); }
  void SetChosenFortuneTransform(engine::Transform* value) { chosenFortuneTransform = value; }
  // Number of sentences of the drawn fortune (0 when none is drawn).
  int32_t SentenceCount() const;

  // Redraws the fortune once the whole of it is unlocked, at most once per scene.
  void ReChoosePrediction();

  static constexpr const char* NumberOfUnlockedSentPrefsId = "FortuneNumberSentence";
  static constexpr const char* isChosenFortunePrefsId = "FortuneisChosen";
  static constexpr const char* ChosenFortuneNumberPrefsId = "WholeFortuneNumber";
  static constexpr const char* CurrentFillPrefsId = "CurrentFillBarProgress";

 private:
  // Activates the stored fortune, or draws one when none is stored, and points
  // chosenFortuneTransform at it.
  void ActivateOrDrawFortune();

  int32_t numberOfUnLockedSentence = 0;
  int32_t isChosenFortune = 0;
  int32_t chosenFortuneNumber = 0;
  float currentFillBar = 0.0f;
  engine::Handle<engine::Transform> fortuneTellingChoserTransform;  // set in the scene
  std::vector<engine::Handle<engine::Transform>> fortunesTransforms;
  std::vector<engine::Handle<engine::Transform>> fortuneSentences;
  engine::Handle<engine::Transform> chosenFortuneTransform;
  bool isReChosen = false;
};

}  // namespace game
