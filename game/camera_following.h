#pragma once
// Smooth follow and look-at of the camera, after every frame hook so it sees this frame's
// runner.
#include <string_view>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene_object.h"

namespace game {

class CameraFollowing final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "CameraFollowing";
  static void Describe(engine::ClassBuilder<CameraFollowing>& c);

  void LateUpdate() override;

 private:
  engine::Handle<engine::SceneObject> currentTarget;
  engine::Vec3 offset{0};
  float smoothSpeed = 0.125f;
  float smoothSpeedRotation = 2.5f;
};

}  // namespace game
