/*
 * Walks along the points of a spline one at a time and sets the follower's speed by the object's
 * distance to the current one. Start resolves the path and copies its points; Update works on that
 * copy, so later changes to the path do not reach it.
 */
#include "game/spline_speed_controller.h"

#include <glm/geometric.hpp>

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/value_codec.h"

namespace game {

void SplineSpeedController::Describe(engine::ClassBuilder<SplineSpeedController>& c) {
  c.Setting("i", &SplineSpeedController::i);
}

void SplineSpeedController::Start() {
  _splineFollower = GetSceneObject().GetComponent<engine::SplineFollower>();
  engine::SplineFollower* follower = _splineFollower.Get();
  _splineComputer = follower ? follower->Spline() : nullptr;
  // Fallback for a missing follower as well as for a follower that has no path.
  if (!_splineComputer) _splineComputer = GetSceneObject().GetComponentInParent<engine::SplineComputer>(true);
  if (const engine::SplineComputer* path = _splineComputer.Get())
    _splinePoints = path->GetPoints(engine::SplineSpace::World);
}

void SplineSpeedController::Update() {
  engine::SplineFollower* follower = _splineFollower.Get();
  // Past the last point (or before the first) there is nothing to compare: the follower keeps
  // the speed it was given last.
  if (!follower || i < 0 || static_cast<size_t>(i) >= _splinePoints.size()) return;
  const engine::Vec3 p = _splinePoints[static_cast<size_t>(i)].position;
  if (glm::distance(p, GetTransform().Position()) < kPointReach) {
    follower->followSpeed = kPointSpeed;
    isAdded = true;
  } else {
    follower->followSpeed = kCruiseSpeed;
    // The index moves on when the object leaves the reach, not when it enters. With i = 1, a
    // distance of 0.4 sets speed 3 and the flag; at 0.6 the speed is 15 again and i becomes 2.
    if (isAdded) {
      isAdded = false;
      ++i;
    }
  }
}

}  // namespace game
