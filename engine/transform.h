#pragma once
// Placement of a scene object: local position, rotation and scale under its parent, and the
// world placement derived from them. The hierarchy itself lives on SceneObject.
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

enum class Space { Self, World };

class Transform;

// Something that caches a world placement (the physics world's collider shapes) and must hear
// when it goes stale. Told when the world placement of the transform it watches goes stale
// (a write of the transform or of a parent, or re-parenting); it should only note the change and
// do the work later, reading the transform again, which re-arms the notice. A transform may have
// several observers.
class TransformObserver {
 public:
  virtual ~TransformObserver() = default;
  virtual void TransformChanged(Transform& t) = 0;
  // Only the rotation of t itself changed (its position and scale did not; its children were told
  // apart, as moved). An observer whose cached data does not turn with t may ignore this notice
  // without reading t: a later move of t is still told.
  virtual void TransformRotated(Transform& t) { TransformChanged(t); }
};

class Transform : public Component {
 public:
  static constexpr std::string_view TypeName = "Transform";
  static void Describe(ClassBuilder<Transform>& c);

  Transform() = default;
  // A UI rectangle (RectTransform): layout walks ask this of every parent, so it is a flag.
  bool IsRectTransform() const { return _isRect; }

  Transform* Parent() const;
  size_t ChildCount() const;
  Transform* GetChild(size_t index) const;
  void SetParent(Transform* parent, bool worldPositionStays = true);

  const Vec3& LocalPosition() const { return _localPosition; }
  void SetLocalPosition(const Vec3& p) {
    _localPosition = p;
    LocalPositionChanged();
    NotifyChanged();
  }
  const Quat& LocalRotation() const { return _localRotation; }
  void SetLocalRotation(const Quat& q) {
    _localRotation = glm::normalize(q);
    NotifyRotated();
  }
  const Vec3& LocalScale() const { return _localScale; }
  void SetLocalScale(const Vec3& s) {
    _localScale = s;
    NotifyChanged();
  }
  Vec3 LocalEulerAngles() const { return QuatToEuler(_localRotation); }
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(EulerToQuat(e)); }

  // World placement, cached: computed once after a change of this transform or a parent, not at
  // every query.
  Vec3 Position() const { return Vec3(World().matrix[3]); }
  void SetPosition(const Vec3& world);
  Quat Rotation() const { return World().rotation; }
  void SetRotation(const Quat& world);
  Vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
  void SetEulerAngles(const Vec3& e) { SetRotation(EulerToQuat(e)); }
  Vec3 LossyScale() const { return World().scale; }

  Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
  Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
  Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }

  const Mat4& LocalToWorld() const { return World().matrix; }
  // The inverse, cached beside the world matrix.
  const Mat4& WorldToLocal() const {
    World();
    if (_inverseStale) RefreshInverse();
    return _world.inverse;
  }
  Vec3 TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1)); }
  Vec3 InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 1)); }
  Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }

  void Translate(const Vec3& delta, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  // Turns by q in world space (world rotation becomes q * world rotation), without bringing this
  // transform's own world placement up to date: only the parent's world rotation is read.
  void RotateInWorld(const Quat& q);
  void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));

  // Observers of this transform (each at most once). Writes to this transform or any parent, and
  // re-parenting, tell them.
  void AddObserver(TransformObserver* observer);
  void RemoveObserver(TransformObserver* observer);
  bool HasObserver(const TransformObserver* observer) const;
  // Marks the world placement of this subtree stale and tells its observers. The walk stops at
  // a transform that is stale already: its subtree is stale too and its observers were told.
  void NotifyChanged();
  // The same for a change of this transform's own rotation alone: its observers hear
  // TransformRotated, its children (which move with it) a full change.
  void NotifyRotated();

 protected:
  // Called after every direct move (local or world). Classes whose placement follows other
  // values (UI rectangles follow their anchors) update those values here.
  virtual void LocalPositionChanged() {}

 public:
  // Called by the object when it was put under another parent (or none); placement that
  // follows the parent's (UI layout) knows to derive again.
  virtual void ParentChanged() {}

 protected:
  struct RectTag {};
  explicit Transform(RectTag) : _isRect(true) {}
  // Writes the local position without LocalPositionChanged (layout code); observers still hear.
  void WriteLocalPosition(const Vec3& p) {
    _localPosition = p;
    NotifyChanged();
  }

 private:
  Vec3 _localPosition{0};
  Quat _localRotation = kIdentityRotation;
  Vec3 _localScale{1};
  struct WorldCache {
    Mat4 matrix{1};
    Mat4 inverse{1};
    Quat rotation = kIdentityRotation;
    Vec3 scale{1};
  };
  const WorldCache& World() const {
    if (_worldStale) RefreshWorld();
    return _world;
  }
  void RefreshWorld() const;
  // This transform's world placement from its parent's, which is fresh.
  void RefreshOwnWorld() const;
  // Marks this transform stale and tells its observers of a move; whether its children still
  // need telling.
  bool TellMoved();
  void RefreshInverse() const;
  // Settings were written by scene data or a copy, not through the setters.
  void SettingsWritten() { NotifyChanged(); }

  // A stale transform's whole subtree is stale: a child is refreshed only with its parents.
  mutable WorldCache _world;
  mutable bool _worldStale = true;
  // Observers were told of a move since the last refresh, not only of a turn (a stale transform
  // whose observers only heard TransformRotated must still tell them of a move).
  mutable bool _moveTold = true;
  mutable bool _inverseStale = true;
  std::vector<TransformObserver*> _observers;
  const bool _isRect = false;
};

}  // namespace engine
