/*
 * Sizes flow down from the parent's rectangle, and each anchored position is turned into a local
 * position. Setters store their value and lay out at once, while scene data and parent changes
 * only move shared counters on. GetRect keeps its answer per object and checks it against the one
 * shared size counter, so a size change anywhere makes all kept rectangles stale. Code that
 * changes a size must move that counter on before a rectangle is read.
 */
#include "engine/ui/rect_transform.h"

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/value_codec.h"

namespace engine {

void RectTransform::Describe(ClassBuilder<RectTransform>& c) {
  c.Base<Transform>();
  c.Setting("anchorMin", &RectTransform::_anchorMin);
  c.Setting("anchorMax", &RectTransform::_anchorMax);
  c.Setting("pivot", &RectTransform::_pivot);
  c.Setting("anchoredPosition", &RectTransform::_anchoredPosition);
  c.Setting("sizeDelta", &RectTransform::_sizeDelta);
  // Scene data writes the fields without the setters, so this hook is what makes the kept
  // rectangles stale.
  c.AfterSettingWritten(&RectTransform::SettingsWritten);
}

Rect RectTransform::ParentRect() const {
  if (const Transform* p = Parent())
    if (const auto* pr = AsRectTransform(p)) return pr->GetRect();
  return Rect{};
}

// The pivot picks a point within the anchors' span: with parent x from -100 to 100, anchors 0 and
// 1 and pivot 0.25, it is -100 + 200 * 0.25 = -50.
Vec2 RectTransform::AnchorReference(const Rect& parent) const {
  const Vec2 lo = parent.Min() + _anchorMin * parent.Size();
  const Vec2 hi = parent.Min() + _anchorMax * parent.Size();
  return lo + (hi - lo) * _pivot;
}

Rect RectTransform::GetRect() const {
  // Every change a rectangle's size depends on (its own settings, a parent's, a new parent)
  // moves the size version on, so a kept rectangle is good while it stands.
  if (_rectVersion == s_sizeVersion) return _rect;
  const Rect parent = ParentRect();
  // With anchors 0 and 1 in a parent 200 wide and a size delta of -20, the width is 180, and pivot
  // 0.5 then puts x at -90.
  const Vec2 size = (_anchorMax - _anchorMin) * parent.Size() + _sizeDelta;
  _rect = Rect{-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
  _rectVersion = s_sizeVersion;
  return _rect;
}

void RectTransform::SettingsWritten() {
  SizeChanged();
  ++s_layoutVersion;
}

void RectTransform::ParentChanged() {
  SizeChanged();
  ++s_layoutVersion;
}

std::array<Vec3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = GetRect();
  return {Vec3(r.x, r.y, 0), Vec3(r.x, r.y + r.height, 0), Vec3(r.x + r.width, r.y + r.height, 0),
          Vec3(r.x + r.width, r.y, 0)};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
  auto corners = GetLocalCorners();
  const Mat4 m = LocalToWorld();
  for (Vec3& c : corners) c = Vec3(m * Vec4(c, 1));
  return corners;
}

void RectTransform::ApplyLayout(bool recursive) {
  if (recursive) SizeChanged();  // once for the subtree: nothing below changes sizes again
  LayoutSelf();
  if (recursive) LayoutChildren();
}

void RectTransform::LayoutSelf() {
  const Vec2 at = AnchorReference(ParentRect()) + _anchoredPosition;
  const Vec3 local = LocalPosition();
  WriteLocalPosition(Vec3(at.x, at.y, local.z));
}

void RectTransform::LayoutChildren() {
  const SceneObject& o = GetSceneObject();
  // A child that is not a UI rectangle is skipped with its subtree: a rectangle directly below it
  // sees an empty parent rectangle, so this one's size does not affect it.
  for (size_t i = 0; i < o.ChildCount(); ++i)
    if (auto* child = AsRectTransform(&o.Child(i)->GetTransform())) {
      child->LayoutSelf();
      child->LayoutChildren();
    }
}

// The inverse of LayoutSelf: it subtracts the same reference point, so a later layout gives the
// same x and y.
void RectTransform::LocalPositionChanged() {
  const Vec3 local = LocalPosition();
  _anchoredPosition = Vec2(local.x, local.y) - AnchorReference(ParentRect());
}

void RectTransform::Awake() {
  SizeChanged();
  ApplyLayout(false);
}

// No size changes here and children are placed relative to this transform, so the subtree needs no
// layout.
void RectTransform::SetAnchoredPosition(const Vec2& v) {
  _anchoredPosition = v;
  ApplyLayout(false);
}

void RectTransform::SetAnchorMin(const Vec2& v) {
  _anchorMin = v;
  ApplyLayout(true);
}

void RectTransform::SetAnchorMax(const Vec2& v) {
  _anchorMax = v;
  ApplyLayout(true);
}

void RectTransform::SetPivot(const Vec2& v) {
  _pivot = v;
  ApplyLayout(true);
}

void RectTransform::SetSizeDelta(const Vec2& v) {
  _sizeDelta = v;
  ApplyLayout(true);
}

void RectTransform::SetLayout(const Vec2& anchorMin, const Vec2& anchorMax, const Vec2& pivot,
                              const Vec2& anchoredPosition, const Vec2& sizeDelta) {
  _anchorMin = anchorMin;
  _anchorMax = anchorMax;
  _pivot = pivot;
  _anchoredPosition = anchoredPosition;
  _sizeDelta = sizeDelta;
  ApplyLayout(true);
}

}  // namespace engine
