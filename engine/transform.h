#pragma once
// Placement of a scene object: local position, rotation and scale under its parent, and the
// world placement derived from them. The hierarchy itself lives on SceneObject.
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

enum class Space { Self, World };

class Transform;

// Something that caches a world placement (the physics world's collider shapes) and must hear
// when it goes stale. Told once per write of the transform or of any of its parents, and on
// re-parenting; it should only note the change and do the work later.
class TransformObserver {
 public:
  virtual ~TransformObserver() = default;
  virtual void TransformChanged(Transform& t) = 0;
};

class Transform : public Component {
 public:
  static constexpr std::string_view TypeName = "Transform";
  static void Describe(ClassBuilder<Transform>& c);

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
    NotifyChanged();
  }
  const Vec3& LocalScale() const { return _localScale; }
  void SetLocalScale(const Vec3& s) {
    _localScale = s;
    NotifyChanged();
  }
  Vec3 LocalEulerAngles() const { return QuatToEuler(_localRotation); }
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(EulerToQuat(e)); }

  Vec3 Position() const;
  void SetPosition(const Vec3& world);
  Quat Rotation() const;
  void SetRotation(const Quat& world);
  Vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
  void SetEulerAngles(const Vec3& e) { SetRotation(EulerToQuat(e)); }
  Vec3 LossyScale() const;

  Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
  Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
  Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }

  Mat4 LocalToWorld() const;
  Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }

  void Translate(const Vec3& delta, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));

  // One observer per transform (nullptr to stop). Writes to this transform or any parent, and
  // re-parenting, call it; the walk covers the subtree, so keep observers to objects that need them.
  void SetObserver(TransformObserver* observer) { _observer = observer; }
  TransformObserver* Observer() const { return _observer; }
  // Tells the observers of this subtree that their world placement changed.
  void NotifyChanged();

 protected:
  // Called after every direct move (local or world). Classes whose placement follows other
  // values (UI rectangles follow their anchors) update those values here.
  virtual void LocalPositionChanged() {}
  // Writes the local position without LocalPositionChanged (layout code); observers still hear.
  void WriteLocalPosition(const Vec3& p) {
    _localPosition = p;
    NotifyChanged();
  }

 private:
  Vec3 _localPosition{0};
  Quat _localRotation = kIdentityRotation;
  Vec3 _localScale{1};
  TransformObserver* _observer = nullptr;
};

}  // namespace engine
