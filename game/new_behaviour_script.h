#pragma once
// Keeps an edge marker (the first child's rectangle) at the fill level of a filled image: its
// minimum anchor follows the fill amount on both axes and its anchored position stays at zero.
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game {

class NewBehaviourScript final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "NewBehaviourScript";
  static void Describe(engine::ClassBuilder<NewBehaviourScript>& c);

  void Awake() override;
  void Update() override;

 private:
  engine::Handle<engine::Image> icon;
  engine::Handle<engine::RectTransform> imgRect;
  engine::Handle<engine::RectTransform> edgeRect;
};

}  // namespace game
