#pragma once
// A second view of the drawn fortune (its own copy of the fortunes, as children) that shows only
// the most recently unlocked sentence; with the whole fortune unlocked, the last one.
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "game/fortune_manager.h"

namespace game {

class CompleteFortuneTellingChoser final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "CompleteFortuneTellingChoser";
  static void Describe(engine::ClassBuilder<CompleteFortuneTellingChoser>& c);

  void Start() override;

 private:
  engine::Handle<FortuneManager> fortuneManager;
  std::vector<engine::Handle<engine::Transform>> fortuneTransforms;
  std::vector<engine::Handle<engine::Transform>> fortuneSentences;
  engine::Handle<engine::Transform> chosenFortuneTransform;
};

}  // namespace game
