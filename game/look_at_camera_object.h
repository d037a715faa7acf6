#pragma once
// Keeps this object turned the same way as another transform (a label facing the camera).
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/transform.h"

namespace game {

class LookAtCameraObject final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "LookAtCameraObject";
  static void Describe(engine::ClassBuilder<LookAtCameraObject>& c);

  void Update() override;

 private:
  engine::Handle<engine::Transform> objectToRotate;
};

}  // namespace game
