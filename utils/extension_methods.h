#pragma once
// Transform helpers, written to be called on the transform itself: single-axis setters, resets,
// distances and directions, and child walks.
#include <concepts>
#include <string_view>

#include "engine/scene_object.h"
#include "engine/transform.h"

namespace utils {

class ExtensionMethods {
 public:
  ExtensionMethods() = delete;
  using Transform = engine::Transform;

  // World position, one component added to.
  static void AddX(Transform& transform, float x);
  static void AddY(Transform& transform, float y);
  static void AddZ(Transform& transform, float z);
  // World position, one component replaced.
  static void SetPositionX(Transform& transform, float x);
  static void SetPositionY(Transform& transform, float y);
  static void SetPositionZ(Transform& transform, float z);
  // Local position, one component replaced.
  static void SetLocalPositionX(Transform& trans, float value);
  static void SetLocalPositionY(Transform& trans, float value);
  static void SetLocalPositionZ(Transform& trans, float value);
  // Local scale, one component replaced.
  static void SetScaleX(Transform& trans, float value);
  static void SetScaleY(Transform& trans, float value);
  static void SetScaleZ(Transform& trans, float value);
  // World Euler angles in degrees, one replaced; the other two are read back from the rotation.
  static void SetEulerAnglesX(Transform& trans, float value);
  static void SetEulerAnglesY(Transform& trans, float value);
  static void SetEulerAnglesZ(Transform& trans, float value);

  static Transform& ResetPos(Transform& transform);    // world position (0, 0, 0)
  static Transform& ResetRot(Transform& transform);    // world rotation identity
  static Transform& ResetScale(Transform& transform);  // local scale (1, 1, 1)
  static Transform& Reset(Transform& transform);
  static Transform& ResetPosRot(Transform& transform);

  static float GetDistanceTo(const Transform& transform, const Transform& toTransform);
  // Unit vector toward the target; the points must differ (a zero length is not guarded).
  static engine::Vec3 GetDirectionTo(const Transform& transform, const engine::Vec3& target);
  static engine::Vec3 GetDirectionTo(const Transform& transform, const Transform& toTransform);

  // Re-parents each child under transform in order, keeping its world placement. Takes any
  // range of SceneObject* or of pointers to components; null entries are skipped.
  template <class Range>
  static void AddChildren(Transform& transform, const Range& children) {
    for (auto* child : children) {
      if (child) child->GetTransform().SetParent(&transform, true);
    }
  }

  // Moves every descendant (depth first, each child before its own children) to the world
  // origin; the transform itself stays.
  static void ResetChildPositions(Transform& transform, bool recursive);
  // Puts the children (and, when recursive, all descendants) on the named layer; the
  // transform's own object keeps its layer. An unknown name is logged and nothing changes.
  static void SetChildLayers(Transform& transform, std::string_view layerName, bool recursive);
  static void SetChildLayersHelper(Transform& transform, int layer, bool recursive);
};

}  // namespace utils
