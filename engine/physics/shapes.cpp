/*
 * Answers geometric questions about world-space spheres, capsules and boxes: bounds, closest
 * points, distances, overlaps, ray casts and sphere casts. Spheres and capsules share much of the
 * work as a segment p0 to p1 with a radius, a sphere's two ends coinciding, while boxes are
 * handled in their own axes. Distance and ClosestPoint carry the sphere cast and the box against
 * round shape tests. Casts against a shape expect a unit direction and report nothing when they
 * start inside or touching it.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics {
namespace {

constexpr float kEpsilon = 1e-6f;

// Dot products alone undo the rotation because the axes are orthonormal; WorldShape::Box ensures
// this by normalizing the quaternion.
Vec3 ToBoxLocal(const WorldShape& b, const Vec3& p) {
  const Vec3 d = p - b.center;
  return Vec3(glm::dot(d, b.axes[0]), glm::dot(d, b.axes[1]), glm::dot(d, b.axes[2]));
}
Vec3 FromBoxLocal(const WorldShape& b, const Vec3& l) {
  return b.center + b.axes[0] * l.x + b.axes[1] * l.y + b.axes[2] * l.z;
}

bool BoxBox(const WorldShape& a, const WorldShape& b) {
  // Separating axes: the three face normals of each box and their nine cross products.
  const Vec3 t = b.center - a.center;
  float r[3][3], ar[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      // When two edges are nearly parallel their cross product is almost zero and both sides of
      // that test shrink to rounding noise. The added epsilon keeps such noise from passing as a
      // separating axis.
      ar[i][j] = std::fabs(r[i][j]) + kEpsilon;
    }
  const Vec3 ta(glm::dot(t, a.axes[0]), glm::dot(t, a.axes[1]), glm::dot(t, a.axes[2]));
  const Vec3& ea = a.halfExtents;
  const Vec3& eb = b.halfExtents;
  for (int i = 0; i < 3; ++i) {
    const float rb = eb[0] * ar[i][0] + eb[1] * ar[i][1] + eb[2] * ar[i][2];
    // Strictly greater, here and below, so boxes that just touch count as overlapping.
    if (std::fabs(ta[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * ar[0][j] + ea[1] * ar[1][j] + ea[2] * ar[2][j];
    const float tb = ta[0] * r[0][j] + ta[1] * r[1][j] + ta[2] * r[2][j];
    if (std::fabs(tb) > ra + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // The cross axes are not normalized. That is harmless, since the radii and the centre
      // distance scale by the same length.
      const float ra = ea[i1] * ar[i2][j] + ea[i2] * ar[i1][j];
      const float rb = eb[j1] * ar[i][j2] + eb[j2] * ar[i][j1];
      const float tt = std::fabs(ta[i2] * r[i1][j] - ta[i1] * r[i2][j]);
      if (tt > ra + rb) return false;
    }
  }
  return true;
}

// Solves t * t + 2 * b * t + cc = 0, which assumes a unit d, and returns the nearer root. From 5
// units before the centre of a sphere of radius 1, b is -5, cc is 24 and disc is 1, giving t = 4.
std::optional<float> RaySphereT(const Vec3& o, const Vec3& d, const Vec3& c, float radius) {
  const Vec3 m = o - c;
  const float b = glm::dot(m, d);
  const float cc = glm::dot(m, m) - radius * radius;
  if (cc <= 0 || b > 0) return std::nullopt;  // starts inside, or points away
  const float disc = b * b - cc;
  if (disc < 0) return std::nullopt;
  return -b - std::sqrt(disc);
}

}  // namespace

// The distance from a point moving along the segment to a convex solid is convex in the
// parameter, so a golden-section search finds the minimum.
float SegmentBoxDistance(const WorldShape& box, const Vec3& a, const Vec3& b, Vec3* segmentPoint) {
  const Vec3 d = b - a;
  const float len = glm::length(d);
  // The start is tested first because Raycast reports no hit from inside the box.
  if (box.Distance(a) == 0) {
    if (segmentPoint) *segmentPoint = a;
    return 0;
  }
  if (len > kEpsilon) {
    // A segment that crosses the box has distance zero along a whole stretch; the ray finds the
    // first such point exactly, leaving the search only segments that stay outside.
    if (auto hit = Raycast(box, a, d / len, len)) {
      if (segmentPoint) *segmentPoint = hit->point;
      return 0;
    }
  }
  constexpr float kGolden = 0.6180339887f;
  float lo = 0, hi = 1;
  float x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
  float f1 = box.Distance(a + d * x1), f2 = box.Distance(a + d * x2);
  // Each round keeps about 0.618 of the interval and reuses one of the two samples, so it costs
  // one Distance call. After 28 rounds the interval is about 1.4e-6 of the segment.
  for (int i = 0; i < 28; ++i) {
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kGolden * (hi - lo);
      f1 = box.Distance(a + d * x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kGolden * (hi - lo);
      f2 = box.Distance(a + d * x2);
    }
  }
  float best = f1, bestT = x1;
  if (f2 < best) best = f2, bestT = x2;
  // The search only nears the ends without sampling them, so a minimum lying exactly at a or b is
  // checked separately.
  if (const float fa = box.Distance(a); fa < best) best = fa, bestT = 0;
  if (const float fb = box.Distance(b); fb < best) best = fb, bestT = 1;
  if (segmentPoint) *segmentPoint = a + d * bestT;
  return best;
}

// Compares exactly, with no tolerance, so even the smallest drift counts as a different shape.
bool SameShape(const WorldShape& a, const WorldShape& b) {
  return a.kind == b.kind && a.center == b.center && a.axes[0] == b.axes[0] && a.axes[1] == b.axes[1] &&
         a.axes[2] == b.axes[2] && a.halfExtents == b.halfExtents && a.radius == b.radius && a.p0 == b.p0 &&
         a.p1 == b.p1;
}

// Narrows the interval [0, maxT] by each axis's pair of planes and fails once it is empty. An
// origin inside the box returns 0, unlike the shape ray casts. The result is in multiples of
// direction, which need not be unit length.
std::optional<float> Aabb::RayEntry(const Vec3& origin, const Vec3& direction, float maxT) const {
  float tmin = 0, tmax = maxT;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these planes can never cross them, so it only has to start between them;
    // dividing by so small a component could overflow.
    if (std::fabs(direction[i]) < kEpsilon) {
      if (origin[i] < min[i] || origin[i] > max[i]) return std::nullopt;
      continue;
    }
    const float inv = 1.0f / direction[i];
    float t1 = (min[i] - origin[i]) * inv, t2 = (max[i] - origin[i]) * inv;
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return std::nullopt;
  }
  return tmin;
}

WorldShape WorldShape::Box(const Vec3& center, const Quat& rotation, const Vec3& halfExtents) {
  WorldShape s;
  s.kind = ShapeKind::Box;
  s.center = center;
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  s.axes[0] = m[0];
  s.axes[1] = m[1];
  s.axes[2] = m[2];
  // Negative half extents, such as a mirrored scale could give, would turn the clamp range in
  // ClosestPoint inside out.
  s.halfExtents = glm::abs(halfExtents);
  return s;
}

WorldShape WorldShape::Sphere(const Vec3& center, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Sphere;
  s.center = s.p0 = s.p1 = center;
  s.radius = std::fabs(radius);
  return s;
}

WorldShape WorldShape::Capsule(const Vec3& p0, const Vec3& p1, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Capsule;
  s.p0 = p0;
  s.p1 = p1;
  s.center = (p0 + p1) * 0.5f;
  s.radius = std::fabs(radius);
  return s;
}

Aabb WorldShape::Bounds() const {
  switch (kind) {
    case ShapeKind::Box: {
      // Each axis adds its absolute reach along x, y and z, which gives the tightest axis-aligned
      // box. A cube of half extent 1 turned 45 degrees about z reaches about 1.414 in x and y, and
      // 1 in z.
      const Vec3 h = glm::abs(axes[0]) * halfExtents.x + glm::abs(axes[1]) * halfExtents.y +
                     glm::abs(axes[2]) * halfExtents.z;
      return Aabb::Around(center, h);
    }
    case ShapeKind::Sphere:
      return Aabb::Around(center, Vec3(radius));
    case ShapeKind::Capsule:
      return Aabb{glm::min(p0, p1) - Vec3(radius), glm::max(p0, p1) + Vec3(radius)};
  }
  return {};
}

WorldShape WorldShape::Translated(const Vec3& delta) const {
  WorldShape s = *this;
  s.center += delta;
  s.p0 += delta;
  s.p1 += delta;
  return s;
}

// For a box this is the smallest half extent, comparable to a radius, not a full width.
float WorldShape::SmallestExtent() const {
  if (kind == ShapeKind::Box) return std::min({halfExtents.x, halfExtents.y, halfExtents.z});
  return radius;
}

Vec3 ClosestPointOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // A segment of almost no length, as every sphere has, would divide by zero below.
  if (len2 < kEpsilon * kEpsilon) return a;
  const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

Vec3 WorldShape::ClosestPoint(const Vec3& p) const {
  switch (kind) {
    case ShapeKind::Box: {
      const Vec3 l = glm::clamp(ToBoxLocal(*this, p), -halfExtents, halfExtents);
      return FromBoxLocal(*this, l);
    }
    case ShapeKind::Sphere:
    case ShapeKind::Capsule: {
      const Vec3 q = ClosestPointOnSegment(p0, p1, p);
      const Vec3 d = p - q;
      const float len = glm::length(d);
      // Points inside the solid are returned unchanged, so their distance is zero; this also keeps
      // len above zero in the division, as radius is not negative.
      if (len <= radius) return p;
      return q + d * (radius / len);
    }
  }
  return p;
}

float WorldShape::Distance(const Vec3& p) const {
  if (kind == ShapeKind::Box) return glm::length(p - ClosestPoint(p));
  return std::max(0.0f, glm::length(p - ClosestPointOnSegment(p0, p1, p)) - radius);
}

// Finds s and t in 0 to 1 for the closest points p0 + d1 * s and q0 + d2 * t. It solves for s on
// the endless lines, clamps it, derives t, and if t had to be clamped solves s again for that end.
// The early returns handle segments that are really points.
void ClosestSegmentParameters(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1, float& s, float& t) {
  const Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  if (a <= kEpsilon && e <= kEpsilon) {
    s = t = 0;
    return;
  }
  if (a <= kEpsilon) {
    s = 0;
    t = std::clamp(f / e, 0.0f, 1.0f);
    return;
  }
  const float c = glm::dot(d1, r);
  if (e <= kEpsilon) {
    t = 0;
    s = std::clamp(-c / a, 0.0f, 1.0f);
    return;
  }
  const float b = glm::dot(d1, d2);
  const float denom = a * e - b * b;
  // Parallel segments have many equally close pairs, so s = 0 is picked and t follows from it.
  s = denom > kEpsilon ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
  t = (b * s + f) / e;
  // For p from (0,0,0) to (2,0,0) and q from (3,1,0) to (3,5,0), s is 1.5 clamped to 1 and t is
  // -0.25, so t becomes 0 and s is solved again, giving 1: the ends (2,0,0) and (3,1,0).
  if (t < 0) {
    t = 0;
    s = std::clamp(-c / a, 0.0f, 1.0f);
  } else if (t > 1) {
    t = 1;
    s = std::clamp((b - c) / a, 0.0f, 1.0f);
  }
}

bool Overlap(const WorldShape& a, const WorldShape& b) {
  const bool aRound = a.kind != ShapeKind::Box, bRound = b.kind != ShapeKind::Box;
  if (aRound && bRound) {
    float s, t;
    ClosestSegmentParameters(a.p0, a.p1, b.p0, b.p1, s, t);
    const Vec3 d = (a.p0 + (a.p1 - a.p0) * s) - (b.p0 + (b.p1 - b.p0) * t);
    const float r = a.radius + b.radius;
    // Squared lengths avoid a square root; touching counts as overlap in every branch of this
    // function.
    return glm::dot(d, d) <= r * r;
  }
  if (!aRound && !bRound) return BoxBox(a, b);
  const WorldShape& box = aRound ? b : a;
  const WorldShape& round = aRound ? a : b;
  if (round.kind == ShapeKind::Sphere) return box.Distance(round.center) <= round.radius;
  return SegmentBoxDistance(box, round.p0, round.p1) <= round.radius;
}

namespace {
std::optional<ShapeRayHit> RaycastSphere(const WorldShape& s, const Vec3& origin, const Vec3& direction,
                                       float maxDistance) {
  ShapeRayHit hit;
  auto t = RaySphereT(origin, direction, s.center, s.radius);
  if (!t || *t > maxDistance) return std::nullopt;
  hit.distance = *t;
  hit.point = origin + direction * *t;
  hit.normal = glm::normalize(hit.point - s.center);
  return hit;
}

std::optional<ShapeRayHit> RaycastCapsule(const WorldShape& s, const Vec3& origin, const Vec3& direction,
                                       float maxDistance) {
  ShapeRayHit hit;
  // Needed before the caps are tried: an origin inside the cylinder can lie outside both cap
  // spheres, and the ray would then hit a cap from within.
  if (s.Distance(origin) == 0) return std::nullopt;
  float best = std::numeric_limits<float>::infinity();
  Vec3 bestCenter{0};
  for (const Vec3& c : {s.p0, s.p1}) {
    auto t = RaySphereT(origin, direction, c, s.radius);
    if (t && *t < best) {
      best = *t;
      bestCenter = c;
    }
  }
  // The cylinder between the caps.
  const Vec3 axis = s.p1 - s.p0;
  const float len2 = glm::dot(axis, axis);
  if (len2 > kEpsilon) {
    const Vec3 m = origin - s.p0;
    const float md = glm::dot(m, axis), nd = glm::dot(direction, axis);
    // The quadratic is multiplied through by len2 so the axis need not be normalized. The factor a
    // falls to zero for a ray parallel to the axis, which can only enter through a cap.
    const float a = len2 - nd * nd;
    const float k = glm::dot(m, m) - s.radius * s.radius;
    const float b = len2 * glm::dot(m, direction) - nd * md;
    const float c = len2 * k - md * md;
    if (std::fabs(a) > kEpsilon) {
      const float disc = b * b - a * c;
      if (disc >= 0) {
        const float t = (-b - std::sqrt(disc)) / a;
        const float along = md + t * nd;
        // The quadratic describes an endless cylinder; along, scaled by len2, keeps only hits
        // between the two ends.
        if (t >= 0 && along >= 0 && along <= len2 && t < best) {
          best = t;
          bestCenter = s.p0 + axis * (along / len2);
        }
      }
    }
  }
  // Nothing hit leaves best infinite, which an endless ray's limit does not rule out.
  if (!std::isfinite(best) || !(best <= maxDistance)) return std::nullopt;
  hit.distance = best;
  hit.point = origin + direction * best;
  hit.normal = glm::normalize(hit.point - bestCenter);
  return hit;
}

std::optional<ShapeRayHit> RaycastBox(const WorldShape& s, const Vec3& origin, const Vec3& direction,
                                       float maxDistance) {
  ShapeRayHit hit;
  const Vec3 lo = ToBoxLocal(s, origin);
  const Vec3 ld(glm::dot(direction, s.axes[0]), glm::dot(direction, s.axes[1]), glm::dot(direction, s.axes[2]));
  // In the box's own axes the box is axis-aligned about the origin, so the same plane-pair test as
  // in RayEntry applies, this time also tracking which face was entered.
  const Aabb local{-s.halfExtents, s.halfExtents};
  float tmin = 0, tmax = maxDistance;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(ld[i]) < kEpsilon) {
      if (lo[i] < local.min[i] || lo[i] > local.max[i]) return std::nullopt;
      continue;
    }
    const float inv = 1.0f / ld[i];
    float t1 = (local.min[i] - lo[i]) * inv, t2 = (local.max[i] - lo[i]) * inv;
    // The sign tells which face the ray enters: -1 for the min face, 1 for the max face when the
    // ray runs the other way. With half extent 1, from x = -5 along +x, t1 is 4 and t2 is 6, so
    // the normal is the negative x axis.
    float n = -1;
    if (t1 > t2) {
      std::swap(t1, t2);
      n = 1;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = n;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return std::nullopt;
  }
  if (axis < 0) return std::nullopt;  // starts inside
  hit.distance = tmin;
  hit.point = origin + direction * tmin;
  hit.normal = s.axes[axis] * sign;
  return hit;
}
}  // namespace

std::optional<ShapeRayHit> Raycast(const WorldShape& s, const Vec3& origin, const Vec3& direction, float maxDistance) {
  switch (s.kind) {
    case ShapeKind::Sphere: return RaycastSphere(s, origin, direction, maxDistance);
    case ShapeKind::Capsule: return RaycastCapsule(s, origin, direction, maxDistance);
    case ShapeKind::Box: return RaycastBox(s, origin, direction, maxDistance);
  }
  return std::nullopt;
}

std::optional<ShapeRayHit> SphereCast(const WorldShape& s, const Vec3& origin, float radius, const Vec3& direction,
                                      float maxDistance) {
  // Sphere tracing: Distance is the exact distance to the solid, so a step of that length minus
  // the radius can never pass through it.
  if (s.Distance(origin) <= radius) return std::nullopt;  // overlapping at the start
  float t = 0;
  // An endless cast steps ever farther once past the shape; far out the distances overflow, and
  // an overflowed step must end the cast, not read as a hit at infinity.
  for (int i = 0; i < 96 && t <= maxDistance && std::isfinite(t); ++i) {
    const Vec3 c = origin + direction * t;
    const float gap = s.Distance(c) - radius;
    if (!std::isfinite(gap)) break;
    // Steps shrink as the sphere nears the surface and might never reach zero, so a gap this small
    // counts as contact. A grazing cast that uses up its 96 steps is a miss.
    if (gap <= 1e-4f) {
      ShapeRayHit hit;
      hit.distance = t;
      hit.point = s.ClosestPoint(c);
      const Vec3 n = c - hit.point;
      // If the centre lies practically on the surface, as with a tiny radius, there is no
      // direction to normalize, so the normal faces back along the cast.
      hit.normal = glm::length(n) > kEpsilon ? glm::normalize(n) : -direction;
      return hit;
    }
    t += gap;
  }
  return std::nullopt;
}

}  // namespace engine::physics
