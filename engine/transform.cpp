#include "engine/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/tree_walk.h"
#include "engine/value_codec.h"

namespace engine {

void Transform::Describe(ClassBuilder<Transform>& c) {
  c.Setting("position", &Transform::_localPosition);
  c.Setting("rotation", &Transform::_localRotation);
  c.Setting("scale", &Transform::_localScale);
  c.AfterSettingWritten(&Transform::SettingsWritten);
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

void Transform::RefreshWorld() const {
  // Stale parents first, from the highest one down, in a loop: a deep chain needs no deep stack.
  // (A fresh parent's own parents are fresh: a stale transform's subtree is stale.)
  const Transform* p = Parent();
  if (p && p->_worldStale) {
    detail::InlineStack<const Transform*, 16> chain;
    for (const Transform* a = p; a && a->_worldStale; a = a->Parent()) chain.Push(a);
    while (!chain.Empty()) {
      chain.Top()->RefreshOwnWorld();
      chain.Pop();
    }
  }
  RefreshOwnWorld();
}

void Transform::RefreshOwnWorld() const {
  // translate * rotate * scale, written out: the rotation's columns scaled, the position last.
  const glm::mat3 r = glm::mat3_cast(_localRotation);
  Mat4 local(1);
  local[0] = Vec4(r[0] * _localScale.x, 0);
  local[1] = Vec4(r[1] * _localScale.y, 0);
  local[2] = Vec4(r[2] * _localScale.z, 0);
  local[3] = Vec4(_localPosition, 1);
  if (const Transform* p = Parent()) {
    const WorldCache& pw = p->_world;  // fresh: RefreshWorld saw to it
    _world.matrix = pw.matrix * local;
    _world.rotation = glm::normalize(pw.rotation * _localRotation);
    _world.scale = pw.scale * _localScale;
  } else {
    _world.matrix = local;
    _world.rotation = _localRotation;
    _world.scale = _localScale;
  }
  _worldStale = false;
  _moveTold = false;
  _inverseStale = true;
}

void Transform::RefreshInverse() const {
  _world.inverse = glm::inverse(_world.matrix);
  _inverseStale = false;
}

void Transform::SetPosition(const Vec3& world) {
  const Transform* p = Parent();
  _localPosition = p ? p->InverseTransformPoint(world) : world;
  LocalPositionChanged();
  NotifyChanged();
}

void Transform::SetRotation(const Quat& world) {
  const Transform* p = Parent();
  _localRotation = glm::normalize(p ? glm::inverse(p->Rotation()) * world : world);
  NotifyRotated();
}

void Transform::RotateInWorld(const Quat& q) {
  // world' = q * P * L, so L' = (P^-1 * q * P) * L, with P the parent's world rotation.
  const Transform* p = Parent();
  const Quat pr = p ? p->Rotation() : kIdentityRotation;
  if (pr != kIdentityRotation) {
    _localRotation = glm::normalize(glm::inverse(pr) * q * pr * _localRotation);
  } else {
    _localRotation = glm::normalize(q * _localRotation);
  }
  NotifyRotated();
}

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
  // A walk rather than recursion (tree_walk.h): a deep subtree needs no deep stack.
  detail::WalkDepthFirst(GetSceneObject(), [](const SceneObject& o) { return o.GetTransform().TellMoved(); });
}

bool Transform::TellMoved() {
  if (_worldStale && _moveTold) return false;  // the subtree is stale already and its observers were told
  const bool childrenTold = _worldStale;  // a turn was told: the children heard of it as a move
  _worldStale = true;
  _moveTold = true;
  // Indexed: an observer only notes the change, but stay safe against one that adds another.
  for (size_t i = 0; i < _observers.size(); ++i) _observers[i]->TransformChanged(*this);
  return !childrenTold;
}

void Transform::NotifyRotated() {
  if (_worldStale) return;  // told already, of a turn or of more
  _worldStale = true;
  for (size_t i = 0; i < _observers.size(); ++i) _observers[i]->TransformRotated(*this);
  const SceneObject& o = GetSceneObject();
  for (size_t i = 0; i < o.ChildCount(); ++i) o.Child(i)->GetTransform().NotifyChanged();
}

void Transform::AddObserver(TransformObserver* observer) {
  if (!observer || HasObserver(observer)) return;
  _observers.push_back(observer);
  // Fresh now, so that the next change reaches the new observer.
  World();
}

void Transform::RemoveObserver(TransformObserver* observer) { std::erase(_observers, observer); }

bool Transform::HasObserver(const TransformObserver* observer) const {
  for (const TransformObserver* o : _observers)
    if (o == observer) return true;
  return false;
}

}  // namespace engine
