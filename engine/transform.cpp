#include "engine/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/registry.h"
#include "engine/scene_object.h"

namespace engine {

void Transform::Describe(ClassBuilder<Transform>& c) {
  c.Setting("position", &Transform::_localPosition);
  c.Setting("rotation", &Transform::_localRotation);
  c.Setting("scale", &Transform::_localScale);
}

Transform* Transform::Parent() const {
  SceneObject* p = GetSceneObject().Parent();
  return p ? &p->GetTransform() : nullptr;
}

size_t Transform::ChildCount() const { return GetSceneObject().ChildCount(); }

Transform* Transform::GetChild(size_t index) const {
  SceneObject* c = GetSceneObject().Child(index);
  return c ? &c->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  GetSceneObject().SetParent(parent ? &parent->GetSceneObject() : nullptr, worldPositionStays);
}

Mat4 Transform::LocalToWorld() const {
  Mat4 local = glm::translate(Mat4(1), _localPosition) * glm::mat4_cast(_localRotation) * glm::scale(Mat4(1), _localScale);
  const Transform* p = Parent();
  return p ? p->LocalToWorld() * local : local;
}

Vec3 Transform::Position() const {
  const Transform* p = Parent();
  return p ? p->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(const Vec3& world) {
  const Transform* p = Parent();
  _localPosition = p ? p->InverseTransformPoint(world) : world;
  LocalPositionChanged();
  NotifyChanged();
}

Quat Transform::Rotation() const {
  const Transform* p = Parent();
  return p ? glm::normalize(p->Rotation() * _localRotation) : _localRotation;
}

void Transform::SetRotation(const Quat& world) {
  const Transform* p = Parent();
  _localRotation = glm::normalize(p ? glm::inverse(p->Rotation()) * world : world);
  NotifyChanged();
}

Vec3 Transform::LossyScale() const {
  const Transform* p = Parent();
  return p ? p->LossyScale() * _localScale : _localScale;
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1)); }

Vec3 Transform::InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 1)); }

void Transform::Translate(const Vec3& delta, Space space) {
  SetPosition(Position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
  const Quat q = EulerToQuat(eulerDegrees);
  if (space == Space::Self)
    SetLocalRotation(_localRotation * q);
  else
    SetRotation(q * Rotation());
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
  const Quat q = AngleAxis(degrees, axis);
  if (space == Space::Self)
    SetLocalRotation(_localRotation * q);
  else
    SetRotation(q * Rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
  const Vec3 d = worldPoint - Position();
  if (glm::length(d) > 1e-6f) SetRotation(LookRotation(d, up));
}

void Transform::NotifyChanged() {
  if (_observer) _observer->TransformChanged(*this);
  const SceneObject& o = GetSceneObject();
  for (size_t i = 0; i < o.ChildCount(); ++i) o.Child(i)->GetTransform().NotifyChanged();
}

}  // namespace engine
