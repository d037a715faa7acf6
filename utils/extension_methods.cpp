/*
 * Changes a transform one component at a time by reading a whole vector, altering one axis and
 * writing the vector back through the matching setter. Four Edit templates hold that round trip
 * for world position, local position, local scale and Euler angles, and the single-axis methods
 * supply only the lambda that edits the copy. The resets return the transform they were given, so
 * they chain. The child walks recurse through GetChild and handle a child before its descendants;
 * SetChildLayers turns a name into a number first and leaves the walk to its helper.
 */
#include "utils/extension_methods.h"

#include <string_view>
#include <utility>

#include "engine/log.h"
#include "engine/scene_object.h"

namespace utils {

using engine::Vec3;

namespace {

// The lambda edits the local copy p, so the transform is unchanged until SetPosition writes all
// three components back together.
template <class F>
void EditPosition(engine::Transform& t, F&& edit) {
  Vec3 p = t.Position();
  edit(p);
  t.SetPosition(p);
}
template <class F>
void EditLocalPosition(engine::Transform& t, F&& edit) {
  Vec3 p = t.LocalPosition();
  edit(p);
  t.SetLocalPosition(p);
}
template <class F>
void EditScale(engine::Transform& t, F&& edit) {
  Vec3 s = t.LocalScale();
  edit(s);
  t.SetLocalScale(s);
}
template <class F>
void EditEuler(engine::Transform& t, F&& edit) {
  Vec3 e = t.EulerAngles();
  edit(e);
  t.SetEulerAngles(e);
}

}  // namespace

// Capturing by reference is enough here and below, because the lambda runs before EditPosition
// returns and is not kept.
void ExtensionMethods::AddX(Transform& t, float x) { EditPosition(t, [&](Vec3& p) { p.x += x; }); }
void ExtensionMethods::AddY(Transform& t, float y) { EditPosition(t, [&](Vec3& p) { p.y += y; }); }
void ExtensionMethods::AddZ(Transform& t, float z) { EditPosition(t, [&](Vec3& p) { p.z += z; }); }
void ExtensionMethods::SetPositionX(Transform& t, float x) { EditPosition(t, [&](Vec3& p) { p.x = x; }); }
void ExtensionMethods::SetPositionY(Transform& t, float y) { EditPosition(t, [&](Vec3& p) { p.y = y; }); }
void ExtensionMethods::SetPositionZ(Transform& t, float z) { EditPosition(t, [&](Vec3& p) { p.z = z; }); }
void ExtensionMethods::SetLocalPositionX(Transform& t, float v) { EditLocalPosition(t, [&](Vec3& p) { p.x = v; }); }
void ExtensionMethods::SetLocalPositionY(Transform& t, float v) { EditLocalPosition(t, [&](Vec3& p) { p.y = v; }); }
void ExtensionMethods::SetLocalPositionZ(Transform& t, float v) { EditLocalPosition(t, [&](Vec3& p) { p.z = v; }); }
void ExtensionMethods::SetScaleX(Transform& t, float v) { EditScale(t, [&](Vec3& s) { s.x = v; }); }
void ExtensionMethods::SetScaleY(Transform& t, float v) { EditScale(t, [&](Vec3& s) { s.y = v; }); }
void ExtensionMethods::SetScaleZ(Transform& t, float v) { EditScale(t, [&](Vec3& s) { s.z = v; }); }
void ExtensionMethods::SetEulerAnglesX(Transform& t, float v) { EditEuler(t, [&](Vec3& e) { e.x = v; }); }
void ExtensionMethods::SetEulerAnglesY(Transform& t, float v) { EditEuler(t, [&](Vec3& e) { e.y = v; }); }
void ExtensionMethods::SetEulerAnglesZ(Transform& t, float v) { EditEuler(t, [&](Vec3& e) { e.z = v; }); }

engine::Transform& ExtensionMethods::ResetPos(Transform& t) {
  t.SetPosition(Vec3(0));
  return t;
}
engine::Transform& ExtensionMethods::ResetRot(Transform& t) {
  t.SetRotation(engine::kIdentityRotation);
  return t;
}
engine::Transform& ExtensionMethods::ResetScale(Transform& t) {
  t.SetLocalScale(Vec3(1));
  return t;
}
// The innermost call runs first, so the order is position, rotation, scale, with the same
// transform handed along.
engine::Transform& ExtensionMethods::Reset(Transform& t) { return ResetScale(ResetRot(ResetPos(t))); }
engine::Transform& ExtensionMethods::ResetPosRot(Transform& t) { return ResetRot(ResetPos(t)); }

float ExtensionMethods::GetDistanceTo(const Transform& t, const Transform& to) {
  return glm::distance(t.Position(), to.Position());
}

Vec3 ExtensionMethods::GetDirectionTo(const Transform& t, const Vec3& target) {
  // From (1, 0, 0) to (4, 4, 0), d is (3, 4, 0) with length 5, and the result is (0.6, 0.8, 0).
  const Vec3 d = target - t.Position();
  return d / glm::length(d);
}

Vec3 ExtensionMethods::GetDirectionTo(const Transform& t, const Transform& to) {
  return GetDirectionTo(t, to.Position());
}

void ExtensionMethods::ResetChildPositions(Transform& t, bool recursive) {
  for (size_t i = 0; i < t.ChildCount(); ++i) {
    Transform* child = t.GetChild(i);
    // The child is placed before its own children, since moving it afterwards would carry them off
    // the origin again. Without recursive, only the direct children are placed.
    child->SetPosition(Vec3(0));
    if (recursive) ResetChildPositions(*child, true);
  }
}

namespace {
// The engine has no named layer table yet; these are the built-in layers scenes use (the physics
// queries know layer 2 as "Ignore Raycast"). -1 for an unknown name.
int NameToLayer(std::string_view name) {
  static constexpr std::pair<std::string_view, int> kLayers[] = {
      {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
  // The match is exact and case-sensitive, so "ui" gives -1; number 3 has no entry and cannot be
  // reached by name.
  for (const auto& [n, layer] : kLayers)
    if (n == name) return layer;
  return -1;
}
}  // namespace

void ExtensionMethods::SetChildLayers(Transform& t, std::string_view layerName, bool recursive) {
  const int layer = NameToLayer(layerName);
  if (layer < 0) {
    engine::Log::ErrorF("SetChildLayers: no layer named \"{}\"", layerName);
    return;
  }
  SetChildLayersHelper(t, layer, recursive);
}

void ExtensionMethods::SetChildLayersHelper(Transform& t, int layer, bool recursive) {
  // A transform without children skips the loop, which ends the recursion.
  for (size_t i = 0; i < t.ChildCount(); ++i) {
    Transform* child = t.GetChild(i);
    child->GetSceneObject().SetLayer(layer);
    if (recursive) SetChildLayersHelper(*child, layer, true);
  }
}

}  // namespace utils
