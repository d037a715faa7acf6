/*
 * Moves an object along a path by turning speed and frame time into a change of percent, which the
 * wrap mode then limits, wraps or reflects. Start and SetPercent place the object directly, while
 * Update advances it; all of them end in Apply, which samples the path and writes the transform.
 */
#include "engine/spline/spline_follower.h"

#include <algorithm>

#include "engine/engine_core.h"
#include "engine/guard.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/value_codec.h"

namespace engine {

void SplineFollower::Describe(ClassBuilder<SplineFollower>& c) {
  c.Setting("spline", &SplineFollower::spline);
  c.Setting("follow", &SplineFollower::follow);
  c.Setting("followSpeed", &SplineFollower::followSpeed);
  c.Setting("startPercent", &SplineFollower::startPercent);
  c.Setting("wrapMode", &SplineFollower::wrapMode);
  c.Setting("applyRotation", &SplineFollower::applyRotation);
}

void SplineFollower::Start() {
  // The search passes true so that a path on an inactive object is found as well.
  if (!spline) spline = Handle<SplineComputer>(GetSceneObject().GetComponentInParent<SplineComputer>(true));
  SetPercent(startPercent);
}

void SplineFollower::SetPercent(double percent) {
  _percent = std::clamp(percent, 0.0, 1.0);
  // Clearing the flag lets a clamped follower report its next arrival again.
  _atEnd = false;
  Apply();
}

void SplineFollower::Update() {
  SplineComputer* s = spline.Get();
  if (!follow || !s) return;
  const float distance = followSpeed * static_cast<float>(_direction) * GetCore().GetTime().deltaTime;
  const float length = s->CalculateLength();
  if (length <= 0 || distance == 0) return;
  // Percent is a fraction of the length, so 5 units on a path of 50 add 0.1.
  double p = _percent + distance / length;
  switch (wrapMode) {
    case SplineWrapMode::Clamp:
      if (p >= 1.0 || p <= 0.0) {
        p = std::clamp(p, 0.0, 1.0);
        if (!_atEnd) {
          // The flag and placement are settled before the callback, and the return after it keeps
          // a SetPercent made there from being overwritten by p.
          _atEnd = true;
          _percent = p;
          Apply();
          if (onEndReached) {
            // Copied: the callback may replace itself.
            auto callback = onEndReached;
            Guarded(*this, "onEndReached", callback);
          }
          return;
        }
      } else {
        _atEnd = false;
      }
      break;
    case SplineWrapMode::Loop:
      // Subtracting the floor wraps both ways: 1.25 becomes 0.25 and -0.1 becomes 0.9.
      p = p - std::floor(p);
      break;
    case SplineWrapMode::PingPong:
      if (p > 1.0) {
        // Reflects the overshoot, so 1.1 becomes 0.9.
        p = 2.0 - p;
        _direction = -_direction;
      } else if (p < 0.0) {
        p = -p;
        _direction = -_direction;
      }
      break;
  }
  _percent = p;
  Apply();
}

void SplineFollower::Apply() {
  SplineComputer* s = spline.Get();
  if (!s) return;
  _result = s->Evaluate(_percent);
  Transform& t = GetTransform();
  t.SetPosition(_result.position);
  if (applyRotation) {
    // Speed and direction together decide the facing: two negatives travel forwards.
    const Vec3 forward = (followSpeed * static_cast<float>(_direction) < 0) ? -_result.forward : _result.forward;
    t.SetRotation(LookRotation(forward, _result.up));
  }
}

}  // namespace engine
