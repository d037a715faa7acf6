#pragma once
// The placement of a UI element: a rectangle laid out inside its parent's rectangle by anchors
// (fractions of the parent's size), a pivot (fraction of its own size), an anchored position
// (pivot offset from the anchor reference point) and a size delta (size beyond the anchors'
// span). A screen canvas drives the values of its own rectangle so that it covers the screen.
//
// The anchored position is the source of truth; the local x and y are laid out from it. A
// direct move of the transform (SetPosition, SetLocalPosition, reparenting that keeps the world
// placement) writes the anchored position back, so both views always agree.
#include <array>

#include "engine/transform.h"
#include "engine/ui/rect.h"

namespace engine {

class RectTransform : public Transform {
 public:
  static constexpr std::string_view TypeName = "RectTransform";
  static void Describe(ClassBuilder<RectTransform>& c);
  RectTransform() : Transform(RectTag{}) {}

  const Vec2& AnchorMin() const { return _anchorMin; }
  const Vec2& AnchorMax() const { return _anchorMax; }
  const Vec2& Pivot() const { return _pivot; }
  const Vec2& AnchoredPosition() const { return _anchoredPosition; }
  const Vec2& SizeDelta() const { return _sizeDelta; }
  void SetAnchorMin(const Vec2& v);
  void SetAnchorMax(const Vec2& v);
  void SetPivot(const Vec2& v);
  void SetAnchoredPosition(const Vec2& v);
  void SetSizeDelta(const Vec2& v);
  // All five at once, with one layout of the subtree.
  void SetLayout(const Vec2& anchorMin, const Vec2& anchorMax, const Vec2& pivot, const Vec2& anchoredPosition,
                 const Vec2& sizeDelta);

  // The rectangle in this transform's local space (the pivot is the origin).
  Rect GetRect() const;
  // The parent's rectangle in the parent's local space; an empty rectangle at the origin when
  // the parent is not a UI rectangle (or there is none).
  Rect ParentRect() const;
  // Bottom-left, top-left, top-right, bottom-right, in world space.
  std::array<Vec3, 4> GetWorldCorners() const;
  std::array<Vec3, 4> GetLocalCorners() const;

  // Lays this rectangle out in its parent (and, when recursive, every UI child below it).
  void ApplyLayout(bool recursive = false);

  // Moves on whenever some rectangle's size may have changed (anchors, pivot, size delta, scene
  // data, a new parent), so the UI's hit test and GetRect know when rectangles are stale. Main
  // thread only.
  static uint64_t SizeVersion() { return s_sizeVersion; }
  // Moves on when some rectangle may no longer sit where its layout puts it: its settings were
  // written by scene data or a copy, or it got a new parent. Canvases lay out again then; a
  // setter lays out at once and moves neither this nor anything else on. Main thread only.
  static uint64_t LayoutVersion() { return s_layoutVersion; }

  void Awake() override;
  void ParentChanged() override;

 protected:
  void LocalPositionChanged() override;

 private:
  Vec2 AnchorReference(const Rect& parent) const;
  void LayoutSelf();
  void LayoutChildren();
  void SettingsWritten();

  Vec2 _anchorMin{0.5f, 0.5f};
  Vec2 _anchorMax{0.5f, 0.5f};
  Vec2 _pivot{0.5f, 0.5f};
  Vec2 _anchoredPosition{0, 0};
  Vec2 _sizeDelta{100, 100};
  void SizeChanged() { ++s_sizeVersion; }
  static inline uint64_t s_sizeVersion = 0;
  static inline uint64_t s_layoutVersion = 0;
  // GetRect's last answer, good while the size version is the one it was computed at.
  mutable Rect _rect;
  mutable uint64_t _rectVersion = UINT64_MAX;
};

// The transform as a UI rectangle, or nothing (a flag test, not a dynamic cast).
inline RectTransform* AsRectTransform(Transform* t) {
  return t && t->IsRectTransform() ? static_cast<RectTransform*>(t) : nullptr;
}
inline const RectTransform* AsRectTransform(const Transform* t) {
  return t && t->IsRectTransform() ? static_cast<const RectTransform*>(t) : nullptr;
}

}  // namespace engine
