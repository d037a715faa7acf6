#pragma once
// A label showing the unlocked sentences over the fortune's sentences, such as "2/5", as they
// stood when the level started.
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/text.h"
#include "game/fortune_manager.h"

namespace game {

class CurrentNumberOfPartsShower final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "CurrentNumberOfPartsShower";
  static void Describe(engine::ClassBuilder<CurrentNumberOfPartsShower>& c);

  void Start() override;

 private:
  engine::Handle<FortuneManager> _fortuneManager;
  engine::Handle<engine::Text> textOfParts;
};

}  // namespace game
