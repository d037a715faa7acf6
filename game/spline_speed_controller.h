#pragma once
// Slows the path follower near each control point of its path: 3 units a second within 0.5
// units of the next point, 15 elsewhere.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/spline/spline_computer.h"
#include "engine/spline/spline_follower.h"

namespace game {

class SplineSpeedController final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "SplineSpeedController";
  static void Describe(engine::ClassBuilder<SplineSpeedController>& c);

  static constexpr float kCruiseSpeed = 15.0f;
  static constexpr float kPointSpeed = 3.0f;
  static constexpr float kPointReach = 0.5f;

  void Start() override;
  void Update() override;

  int32_t NextPoint() const { return i; }

 private:
  engine::Handle<engine::SplineFollower> _splineFollower;
  engine::Handle<engine::SplineComputer> _splineComputer;
  std::vector<engine::SplinePoint> _splinePoints;  // world space, copied once
  int32_t i = 1;
  bool isAdded = false;
};

}  // namespace game
