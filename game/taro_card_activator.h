#pragma once
// Shows one card object of a set: the child of taroParent at the 1-based position numberOfCard.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/transform.h"

namespace game {

class TaroCardActivator final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "TaroCardActivator";
  static void Describe(engine::ClassBuilder<TaroCardActivator>& c);

  void Start() override;

 private:
  engine::Handle<engine::Transform> taroParent;  // set in the scene; its children are the cards
  int32_t numberOfCard = 0;                      // set in the scene; 1-based
  std::vector<engine::Handle<engine::Transform>> taroCards;
};

}  // namespace game
