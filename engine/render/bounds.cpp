#include "engine/render/bounds.h"

namespace engine {

Bounds Bounds::Transformed(const Mat4& m) const {
  Vec3 lo(INFINITY), hi(-INFINITY);
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner = center + extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    const Vec3 p(m * Vec4(corner, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return FromMinMax(lo, hi);
}

namespace geometry {

FrustumPlanes PlanesFromMatrix(const Mat4& clip) {
  // Rows of the clip matrix (glm stores columns): plane i = row 3 +- row (i / 2).
  auto row = [&](int r) { return Vec4(clip[0][r], clip[1][r], clip[2][r], clip[3][r]); };
  const Vec4 w = row(3);
  const Vec4 raw[6] = {w + row(0), w - row(0), w + row(1), w - row(1), w + row(2), w - row(2)};
  FrustumPlanes out;
  for (int i = 0; i < 6; ++i) {
    const float len = glm::length(Vec3(raw[i]));
    out[static_cast<size_t>(i)] = {Vec3(raw[i]) / len, raw[i].w / len};
  }
  return out;
}

bool TestPlanesAABB(const FrustumPlanes& planes, const Bounds& box) {
  for (const Plane& p : planes) {
    // The corner farthest along the plane's normal; if even it is outside, the box is.
    const Vec3 far = box.center + box.extents * glm::sign(p.normal);
    if (p.SignedDistance(far) < 0) return false;
  }
  return true;
}

}  // namespace geometry
}  // namespace engine
