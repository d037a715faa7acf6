#pragma once
// An axis-aligned box in world space (centre and half size), as renderers report it.
#include <array>

#include "engine/math.h"

namespace engine {

struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};  // half the size

  static Bounds FromMinMax(const Vec3& min, const Vec3& max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
  Vec3 Min() const { return center - extents; }
  Vec3 Max() const { return center + extents; }
  Vec3 Size() const { return extents * 2.0f; }
  bool Contains(const Vec3& p) const {
    const Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  bool Intersects(const Bounds& o) const {
    const Vec3 d = glm::abs(o.center - center);
    const Vec3 e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
  }
  // This box moved through a matrix (the box around the eight moved corners).
  Bounds Transformed(const Mat4& m) const;
};

// A plane: points p with dot(normal, p) + distance = 0; the normal points to the inside.
struct Plane {
  Vec3 normal{0, 1, 0};
  float distance = 0;
  float SignedDistance(const Vec3& p) const { return glm::dot(normal, p) + distance; }
};

using FrustumPlanes = std::array<Plane, 6>;  // left, right, bottom, top, near, far

namespace geometry {
// Planes of a clip matrix (projection times view, OpenGL conventions), normalised.
FrustumPlanes PlanesFromMatrix(const Mat4& clip);
// True when the box is inside the planes or crosses them.
bool TestPlanesAABB(const FrustumPlanes& planes, const Bounds& box);
}  // namespace geometry

}  // namespace engine
