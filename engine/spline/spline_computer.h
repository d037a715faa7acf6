#pragma once
// A smooth path through control points: a centripetal Catmull-Rom curve (no loops or cusps
// between points that are close together), passing through every control point. The points
// are settings in the object's local space, so the path moves with its transform; everything
// read from it is in world space. Positions along the path are addressed by percent, the
// fraction of the path's length in [0, 1], measured along the curve.
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

enum class SplineSpace { World, Local };

struct SplinePoint {
  Vec3 position{0};
};

struct SplineSample {
  Vec3 position{0};
  Vec3 forward{0, 0, 1};  // unit tangent in the direction of travel
  Vec3 up{0, 1, 0};       // the path object's up
  double percent = 0;
};

class SplineComputer : public Component {
 public:
  static constexpr std::string_view TypeName = "SplineComputer";
  static void Describe(ClassBuilder<SplineComputer>& c);

  std::vector<SplinePoint> GetPoints(SplineSpace space = SplineSpace::World) const;
  void SetPoints(const std::vector<Vec3>& points, SplineSpace space = SplineSpace::Local);
  size_t PointCount() const { return _points.size(); }
  bool IsClosed() const { return _closed; }
  void SetClosed(bool closed);

  // Length of the path in world units.
  float CalculateLength() const;
  SplineSample Evaluate(double percent) const;
  Vec3 EvaluatePosition(double percent) const { return Evaluate(percent).position; }
  // The percent reached from `from` after `distance` world units along the path (negative
  // goes back). Open paths stop at their ends; closed ones wrap.
  double Travel(double from, float distance) const;
  // The percent of the point on the path nearest to a world point.
  double Project(const Vec3& worldPoint) const;
  // The percent at which the path passes control point index.
  double PointPercent(size_t index) const;

 private:
  struct Sample {
    double u;       // curve parameter: segment index + fraction
    double length;  // world length from the start
    Vec3 position;  // world
  };
  size_t SegmentCount() const;
  Vec3 LocalAt(double u) const;
  glm::dvec3 LocalAtD(double u) const;
  double UAtPercent(double percent) const;
  // Rebuilds the length table when the points or the transform changed. The table is sampled
  // adaptively: every segment starts with samplesPerSegment even steps of the parameter, and a
  // step is halved while its two halves differ in length (the curve's speed changes within it)
  // or bend away from its chord, so that length and parameter are close to proportional
  // between any two neighbouring samples.
  const std::vector<Sample>& Table() const;
  void AddSamples(const glm::dmat4& m, double u0, const glm::dvec3& p0, double u1, const glm::dvec3& p1,
                  int depth) const;
  void Invalidate() { _tableValid = false; }

  std::vector<Vec3> _points;
  bool _closed = false;
  int _samplesPerSegment = 24;

  mutable std::vector<Sample> _table;
  mutable std::vector<size_t> _segmentStarts;  // table index where each segment begins
  // Bounds of runs of kRun table steps, so that Project skips runs that cannot hold a nearer
  // point than the best found so far.
  static constexpr size_t kRun = 16;
  struct RunBounds {
    Vec3 lo, hi;
  };
  mutable std::vector<RunBounds> _runs;
  mutable Mat4 _tableMatrix{0};
  mutable bool _tableValid = false;
};

}  // namespace engine
