#pragma once
// Carries its object along a SplineComputer at followSpeed units per second of game time,
// turned along the path's tangent. The switch `follow` stops and resumes it where it stands.
// It places the object at startPercent in its first frame, following or not.
#include <functional>

#include "engine/component.h"
#include "engine/spline/spline_computer.h"

namespace engine {

enum class SplineWrapMode {
  Clamp = 0,     // stops at the end
  Loop = 1,      // starts again from the other end
  PingPong = 2,  // turns back at each end
};

class SplineFollower : public Component {
 public:
  static constexpr std::string_view TypeName = "SplineFollower";
  static void Describe(ClassBuilder<SplineFollower>& c);

  // The path; when unset, the SplineComputer on this object or its nearest parent.
  Handle<SplineComputer> spline;
  bool follow = true;
  float followSpeed = 1;  // world units per second; negative travels backwards
  double startPercent = 0;
  SplineWrapMode wrapMode = SplineWrapMode::Clamp;
  bool applyRotation = true;
  // Called when a clamped follower arrives at an end (once per arrival).
  std::function<void()> onEndReached;

  SplineComputer* Spline() const { return spline.Get(); }
  double Percent() const { return _percent; }
  // Moves the object to percent at once.
  void SetPercent(double percent);
  // The last placement given to the object.
  const SplineSample& Result() const { return _result; }

  void Start() override;
  void Update() override;

 private:
  void Apply();
  double _percent = 0;
  int _direction = 1;
  bool _atEnd = false;
  SplineSample _result;
};

}  // namespace engine
