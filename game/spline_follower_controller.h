#pragma once
// Switches the path follower on the first time the run is on, and holds it off once the level is
// complete.
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/spline/spline_follower.h"

namespace game {

class SplineFollowerController final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "SplineFollowerController";
  static void Describe(engine::ClassBuilder<SplineFollowerController>& c);

  void Start() override;
  void Update() override;

 private:
  engine::Handle<engine::SplineFollower> _splineFollower;
  bool isStartedGame = false;
};

}  // namespace game
