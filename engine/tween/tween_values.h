#pragma once
// Small value helpers shared by the tween manager's units: a tween record keeps rotations in a
// Vec4 (x, y, z, w) so that every kind fits the same `from` and `to`.
#include "engine/math.h"

namespace engine::tween_values {

inline Vec4 FromQuat(const Quat& q) { return Vec4(q.x, q.y, q.z, q.w); }
inline Quat ToQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace engine::tween_values
