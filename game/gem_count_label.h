#pragma once
// The HUD's gem counter: shows the gems picked up in this level on its label (on its object or
// beneath it) and pops on each pickup. It watches the level's gem count, as the screens watch
// the game state.
#include <cstdint>
#include <string_view>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/text.h"

namespace game {

class GemCountLabel final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "GemCountLabel";
  static void Describe(engine::ClassBuilder<GemCountLabel>& c);

  static constexpr float kPopScale = 1.35f;
  static constexpr float kPopUp = 0.06f;
  static constexpr float kPopDown = 0.12f;

  void Start() override;
  void Update() override;

  int32_t Shown() const { return _shown; }

 private:
  void Show(int32_t count);

  engine::Handle<engine::Text> _text;
  int32_t _shown = 0;
  engine::Vec3 _restScale{1};
};

}  // namespace game
