/*
 * Turns control points into a curve that can be addressed by distance. Length and percent queries
 * go through Table(), a cached list of rows pairing the curve parameter u with world length and
 * position. Evaluate goes from percent to length to u, then takes the position from the curve
 * itself; Project goes from a world point back to a percent. SetPoints and SetClosed mark the rows
 * stale and a changed transform matrix is noticed on the next read, so the const queries may
 * rewrite the mutable members.
 */
#include "engine/spline/spline_computer.h"

#include <algorithm>
#include <cmath>

#include "engine/registry.h"
#include "engine/transform.h"
#include "engine/value_codec.h"

namespace engine {
namespace {
using DVec3 = glm::dvec3;

// One centripetal Catmull-Rom segment from p1 to p2 (Barry and Goldman's pyramid), in double
// precision: the length table differences points a small step apart.
DVec3 CatmullRom(const DVec3& p0, const DVec3& p1, const DVec3& p2, const DVec3& p3, double t) {
  // Knot spacing is the square root of the distance, so points 4 apart get an interval of 2. The
  // floor keeps coincident points from giving a zero interval, which the divisions below would
  // turn into NaN.
  auto knot = [](const DVec3& a, const DVec3& b) { return std::max(std::sqrt(glm::length(b - a)), 1e-4); };
  const double t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
  const double u = t1 + (t2 - t1) * t;
  const DVec3 a1 = p0 * ((t1 - u) / (t1 - t0)) + p1 * ((u - t0) / (t1 - t0));
  const DVec3 a2 = p1 * ((t2 - u) / (t2 - t1)) + p2 * ((u - t1) / (t2 - t1));
  const DVec3 a3 = p2 * ((t3 - u) / (t3 - t2)) + p3 * ((u - t2) / (t3 - t2));
  const DVec3 b1 = a1 * ((t2 - u) / (t2 - t0)) + a2 * ((u - t0) / (t2 - t0));
  const DVec3 b2 = a2 * ((t3 - u) / (t3 - t1)) + a3 * ((u - t1) / (t3 - t1));
  return b1 * ((t2 - u) / (t2 - t1)) + b2 * ((u - t1) / (t2 - t1));
}

Vec3 Apply(const Mat4& m, const Vec3& p) { return Vec3(m * Vec4(p, 1)); }
DVec3 Apply(const glm::dmat4& m, const DVec3& p) { return DVec3(m * glm::dvec4(p, 1)); }

}  // namespace

void SplineComputer::Describe(ClassBuilder<SplineComputer>& c) {
  c.Setting("points", &SplineComputer::_points);
  c.Setting("closed", &SplineComputer::_closed);
  c.Setting("samplesPerSegment", &SplineComputer::_samplesPerSegment);
}

std::vector<SplinePoint> SplineComputer::GetPoints(SplineSpace space) const {
  std::vector<SplinePoint> out;
  out.reserve(_points.size());
  const Mat4 m = GetTransform().LocalToWorld();
  for (const Vec3& p : _points) out.push_back({space == SplineSpace::World ? Apply(m, p) : p});
  return out;
}

void SplineComputer::SetPoints(const std::vector<Vec3>& points, SplineSpace space) {
  _points = points;
  if (space == SplineSpace::World) {
    const Mat4 inv = GetTransform().WorldToLocal();
    for (Vec3& p : _points) p = Apply(inv, p);
  }
  Invalidate();
}

void SplineComputer::SetClosed(bool closed) {
  _closed = closed;
  Invalidate();
}

// An open path of 4 points has 3 segments; a closed one has 4, the last running back to the first
// point.
size_t SplineComputer::SegmentCount() const {
  if (_points.size() < 2) return 0;
  return _closed ? _points.size() : _points.size() - 1;
}

Vec3 SplineComputer::LocalAt(double u) const { return Vec3(LocalAtD(u)); }

DVec3 SplineComputer::LocalAtD(double u) const {
  const size_t n = _points.size();
  if (n == 0) return DVec3(0);
  const size_t segments = SegmentCount();
  if (segments == 0) return DVec3(_points[0]);
  u = std::clamp(u, 0.0, static_cast<double>(segments));
  // The far end belongs to the last segment: with 3 segments, u = 3 becomes segment 2 at t = 1,
  // not a segment 3 that does not exist.
  size_t i = std::min(static_cast<size_t>(u), segments - 1);
  const double t = u - static_cast<double>(i);
  auto at = [&](long k) -> DVec3 {
    // % keeps the sign in C++, so n is added back: with 4 points, -1 becomes 3.
    if (_closed) return DVec3(_points[static_cast<size_t>(((k % long(n)) + long(n)) % long(n))]);
    // Open ends: mirror the neighbour, so the curve leaves the end point straight.
    if (k < 0) return DVec3(_points[0]) * 2.0 - DVec3(_points[1]);
    if (k >= long(n)) return DVec3(_points[n - 1]) * 2.0 - DVec3(_points[n - 2]);
    return DVec3(_points[static_cast<size_t>(k)]);
  };
  const long k = static_cast<long>(i);
  return CatmullRom(at(k - 1), at(k), at(k + 1), at(k + 2), t);
}

namespace {
// A step is halved while its halves differ by more than this fraction of their sum (the
// parameter's speed changes within it) ...
constexpr double kMaxImbalance = 5e-4;
// ... or while the halves are longer than the chord by more than this fraction of it (the curve
// bends within it).
constexpr double kMaxBend = 1e-5;
// Bounds the recursion where the tests never settle: one starting step yields at most 2^14 leaves
// of two rows each.
constexpr int kMaxDepth = 14;
}  // namespace

// Appends the rows after u0 up to and including u1, in rising u. The last row must already be the
// one at u0, because each new length is added to _table.back().
void SplineComputer::AddSamples(const glm::dmat4& m, double u0, const DVec3& p0, double u1, const DVec3& p1,
                                int depth) const {
  const double um = 0.5 * (u0 + u1);
  const DVec3 pm = Apply(m, LocalAtD(um));
  const double a = glm::length(pm - p0), b = glm::length(p1 - pm), chord = glm::length(p1 - p0);
  const double halves = a + b;
  const bool uneven = std::abs(a - b) > kMaxImbalance * halves;
  const bool bent = halves - chord > kMaxBend * halves + 1e-9;
  if (depth < kMaxDepth && halves > 1e-9 && (uneven || bent)) {
    AddSamples(m, u0, p0, um, pm, depth + 1);
    AddSamples(m, um, pm, u1, p1, depth + 1);
    return;
  }
  _table.push_back({um, _table.back().length + a, Vec3(pm)});
  _table.push_back({u1, _table.back().length + b, Vec3(p1)});
}

const std::vector<SplineComputer::Sample>& SplineComputer::Table() const {
  const Mat4 m = GetTransform().LocalToWorld();
  // Lengths are in world units, so a moved or scaled object needs new rows even when its points
  // are the same.
  if (_tableValid && m == _tableMatrix) return _table;
  _table.clear();
  _segmentStarts.clear();
  const size_t segments = SegmentCount();
  const int per = std::clamp(_samplesPerSegment, 1, 1024);
  const glm::dmat4 md(m);
  DVec3 previous = Apply(md, LocalAtD(0));
  _table.push_back({0.0, 0.0, Vec3(previous)});
  for (size_t seg = 0; seg < segments; ++seg) {
    _segmentStarts.push_back(_table.size() - 1);
    for (int k = 0; k < per; ++k) {
      const double u0 = static_cast<double>(seg) + static_cast<double>(k) / per;
      const double u1 = static_cast<double>(seg) + static_cast<double>(k + 1) / per;
      const DVec3 p = Apply(md, LocalAtD(u1));
      AddSamples(md, u0, previous, u1, p, 0);
      previous = p;
    }
  }
  _runs.clear();
  // Neighbouring runs share their boundary row, so each step lies wholly in one box: 33 rows make
  // two runs, rows 0 to 16 and 16 to 32.
  for (size_t start = 0; start + 1 < _table.size(); start += kRun) {
    RunBounds b{_table[start].position, _table[start].position};
    for (size_t i = start + 1; i <= std::min(start + kRun, _table.size() - 1); ++i) {
      b.lo = glm::min(b.lo, _table[i].position);
      b.hi = glm::max(b.hi, _table[i].position);
    }
    _runs.push_back(b);
  }
  _tableMatrix = m;
  _tableValid = true;
  return _table;
}

float SplineComputer::CalculateLength() const { return static_cast<float>(Table().back().length); }

// Finds the first row at or past the target length and interpolates from the row before it.
// Between length 2 at u 0.5 and length 3 at u 0.6, a target of 2.25 gives u 0.525.
double SplineComputer::UAtPercent(double percent) const {
  const auto& table = Table();
  if (table.size() < 2) return 0;
  const double target = std::clamp(percent, 0.0, 1.0) * table.back().length;
  auto it = std::lower_bound(table.begin(), table.end(), target,
                             [](const Sample& s, double len) { return s.length < len; });
  if (it == table.begin()) return 0;
  if (it == table.end()) return table.back().u;
  const Sample& b = *it;
  const Sample& a = *(it - 1);
  const double span = b.length - a.length;
  const double f = span > 0 ? (target - a.length) / span : 0.0;
  return a.u + (b.u - a.u) * f;
}

SplineSample SplineComputer::Evaluate(double percent) const {
  SplineSample s;
  s.percent = std::clamp(percent, 0.0, 1.0);
  const Transform& t = GetTransform();
  const Mat4 m = t.LocalToWorld();
  s.up = t.Up();
  if (_points.empty()) {
    s.position = t.Position();
    s.forward = t.Forward();
    return s;
  }
  const double u = UAtPercent(s.percent);
  s.position = Apply(m, LocalAt(u));
  const double segments = static_cast<double>(SegmentCount());
  const double h = 1e-3;
  // A central difference, a thousandth of a segment to either side; the clamps make it one-sided
  // at the ends, on closed paths too.
  const Vec3 a = Apply(m, LocalAt(std::max(0.0, u - h)));
  const Vec3 b = Apply(m, LocalAt(std::min(segments, u + h)));
  const Vec3 d = b - a;
  // A single point has no direction, and normalizing a zero vector would give NaN, so the object's
  // own forward stands in.
  s.forward = glm::length(d) > 1e-7f ? glm::normalize(d) : t.Forward();
  return s;
}

// On a path 10 long, going 2 on from 0.9 gives 1.1: an open path returns 1, a closed one 0.1.
// Going back 2 from 0.1 on a closed path gives -0.1, which fmod leaves negative until 1 is added.
double SplineComputer::Travel(double from, float distance) const {
  const double length = Table().back().length;
  if (length <= 0) return from;
  double p = from + distance / length;
  if (_closed) {
    p = std::fmod(p, 1.0);
    if (p < 0) p += 1.0;
    return p;
  }
  return std::clamp(p, 0.0, 1.0);
}

double SplineComputer::Project(const Vec3& worldPoint) const {
  const auto& table = Table();
  if (table.size() < 2 || table.back().length <= 0) return 0;
  // The nearest point on the sampled polyline.
  float best = INFINITY;
  double bestLength = 0;
  for (size_t i = 1; i < table.size(); ++i) {
    // Runs begin at i = 1, 17, 33 and so on, so a box is tested once, on entering its run.
    if ((i - 1) % kRun == 0) {
      // Every point of the run's steps lies in its box: one farther off than the best so far
      // (with room for rounding) cannot win, so the answer is the same as stepping through it.
      const RunBounds& b = _runs[(i - 1) / kRun];
      const Vec3 out = glm::max(glm::max(b.lo - worldPoint, worldPoint - b.hi), Vec3(0));
      if (glm::length(out) > best * 1.0001f + 0.01f) {
        // The loop's own ++i adds the last of the kRun steps: a skip at 17 continues at 33.
        i += kRun - 1;
        continue;
      }
    }
    const Vec3 ab = table[i].position - table[i - 1].position;
    const float len2 = glm::dot(ab, ab);
    const float f = len2 > 0 ? std::clamp(glm::dot(worldPoint - table[i - 1].position, ab) / len2, 0.0f, 1.0f) : 0;
    const float d = glm::length(table[i - 1].position + ab * f - worldPoint);
    if (d < best) {
      best = d;
      bestLength = table[i - 1].length + (table[i].length - table[i - 1].length) * f;
    }
  }
  return bestLength / table.back().length;
}

double SplineComputer::PointPercent(size_t index) const {
  const auto& table = Table();
  if (table.size() < 2 || table.back().length <= 0) return 0;
  // The last point of an open path starts no segment, so it takes the last row: with 4 points,
  // index 3 gives 1, as does a larger index.
  const size_t at = index < _segmentStarts.size() ? _segmentStarts[index] : table.size() - 1;
  return table[at].length / table.back().length;
}

}  // namespace engine
