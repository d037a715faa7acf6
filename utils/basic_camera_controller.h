#pragma once
// Pans its object over the ground, against the pointer drag, at Speed units per second.
#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "engine/value_codec.h"

namespace utils {

class BasicCameraController : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "BasicCameraController";
  static void Describe(engine::ClassBuilder<BasicCameraController>& c) { c.Setting("Speed", &BasicCameraController::Speed); }

  float Speed = 1.0f;

  void Start() override;
  void Update() override;
  // The same as InputNormalized::GetMousePos().
  engine::Vec2 GetMousePos() const;

 private:
  engine::Handle<engine::Transform> _tr;
  engine::Vec2 _previousPos{0};
};

}  // namespace utils
