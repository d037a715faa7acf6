#pragma once
// World-space collision shapes and the exact tests between them: overlap, ray and distance. The
// physics world caches one WorldShape per collider and only rebuilds it when the collider's
// transform changed, so these functions never touch the scene.
#include <optional>

#include "engine/math.h"

namespace engine::physics {

struct Aabb {
  Vec3 min{0};
  Vec3 max{0};

  static Aabb Around(const Vec3& c, const Vec3& halfSize) { return {c - halfSize, c + halfSize}; }
  Aabb Union(const Aabb& o) const { return {glm::min(min, o.min), glm::max(max, o.max)}; }
  Aabb Expanded(float by) const { return {min - Vec3(by), max + Vec3(by)}; }
  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
           max.z >= o.min.z;
  }
  // Entry distance along a ray (direction need not be unit), or nothing when the ray misses
  // within maxT.
  std::optional<float> RayEntry(const Vec3& origin, const Vec3& direction, float maxT) const;
};

enum class ShapeKind { Box, Sphere, Capsule };

// A box is an oriented box (centre, three unit axes, half extents); a sphere is a point with a
// radius; a capsule is a segment p0-p1 with a radius.
struct WorldShape {
  ShapeKind kind = ShapeKind::Sphere;
  Vec3 center{0};
  Vec3 axes[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
  Vec3 halfExtents{0};
  float radius = 0;
  Vec3 p0{0}, p1{0};

  static WorldShape Box(const Vec3& center, const Quat& rotation, const Vec3& halfExtents);
  static WorldShape Sphere(const Vec3& center, float radius);
  static WorldShape Capsule(const Vec3& p0, const Vec3& p1, float radius);

  Aabb Bounds() const;
  // The same shape moved by delta.
  WorldShape Translated(const Vec3& delta) const;
  // The smallest distance a point of the shape lies from its centre in any direction: moving
  // less than this per test cannot jump over a thin volume unnoticed.
  float SmallestExtent() const;
  // Closest point of the solid shape to p (p itself when inside).
  Vec3 ClosestPoint(const Vec3& p) const;
  // Distance from p to the solid (0 inside).
  float Distance(const Vec3& p) const;
};

bool Overlap(const WorldShape& a, const WorldShape& b);

struct ShapeRayHit {
  float distance = 0;
  Vec3 point{0};
  Vec3 normal{0};
};
// direction must be unit length. A ray that starts inside a shape does not hit it (a ground
// probe cast from inside the body's own collider must see the ground, not the body).
std::optional<ShapeRayHit> Raycast(const WorldShape& s, const Vec3& origin, const Vec3& direction, float maxDistance);
// A sphere of the given radius moved from origin along direction (unit) for at most maxDistance;
// a shape the sphere already overlaps at the start is not hit.
std::optional<ShapeRayHit> SphereCast(const WorldShape& s, const Vec3& origin, float radius, const Vec3& direction,
                                      float maxDistance);

// Distance from segment a-b to a box, and the point of the segment where it is smallest.
float SegmentBoxDistance(const WorldShape& box, const Vec3& a, const Vec3& b, Vec3* segmentPoint = nullptr);
bool SameShape(const WorldShape& a, const WorldShape& b);

// Closest points between segments, as parameters in [0, 1] on each.
void ClosestSegmentParameters(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1, float& s, float& t);
Vec3 ClosestPointOnSegment(const Vec3& a, const Vec3& b, const Vec3& p);

}  // namespace engine::physics
