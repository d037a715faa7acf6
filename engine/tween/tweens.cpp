/*
 * Builds a TweenRequest from each factory call and passes it to the TweenManager of the target's
 * core, which returns the handle. The handle holds no tween state of its own here: its options go
 * back to the manager with a slot and a generation that say which tween is meant. Targets and
 * extra parameters travel in Vec4 fields, so one request type serves positions, angles, scales and
 * single floats.
 */
#include "engine/tween/tweens.h"

#include "engine/transform.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// ---- Tween handle ------------------------------------------------------------------------------

Tween& Tween::SetDelay(float seconds) {
  // A handle without a manager ignores the option and still returns itself, so a chain of options
  // works on it too.
  if (_manager) _manager->SetDelay(_slot, _generation, seconds);
  return *this;
}
Tween& Tween::SetEase(Ease ease) {
  if (_manager) _manager->SetEase(_slot, _generation, ease);
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (_manager) _manager->SetLoops(_slot, _generation, loops, type);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  if (_manager) _manager->SetOnComplete(_slot, _generation, std::move(callback));
  return *this;
}
Tween& Tween::SetTarget(Component* target) {
  if (_manager) _manager->SetTarget(_slot, _generation, target);
  return *this;
}
bool Tween::IsActive() const { return _manager && _manager->IsActive(_slot, _generation); }
void Tween::Kill(bool complete) {
  if (_manager) _manager->Kill(_slot, _generation, complete);
}

// ---- Factories ---------------------------------------------------------------------------------

namespace Tweens {
namespace {
// A single-axis value is always in to.x, whichever axis it drives: MoveY(t, 5, 1) gives to = (5,
// 0, 0, 0) and axis = 1.
Tween Make(Component& target, TweenKind kind, Vec4 to, float duration, uint8_t axis = 0) {
  TweenRequest s;
  s.kind = kind;
  s.target = &target;
  s.to = to;
  s.duration = duration;
  s.axis = axis;
  return TweenManager::Of(target.GetCore()).Create(s);
}
}  // namespace

Tween Move(Transform& t, const Vec3& to, float d) { return Make(t, TweenKind::Position, Vec4(to, 0), d); }
Tween MoveAxis(Transform& t, Axis axis, float to, float d) {
  return Make(t, TweenKind::PositionAxis, Vec4(to, 0, 0, 0), d, axis);
}
Tween LocalMove(Transform& t, const Vec3& to, float d) { return Make(t, TweenKind::LocalPosition, Vec4(to, 0), d); }
Tween LocalMoveAxis(Transform& t, Axis axis, float to, float d) {
  return Make(t, TweenKind::LocalPositionAxis, Vec4(to, 0, 0, 0), d, axis);
}
// The request carries the Euler degrees as given, not a quaternion.
Tween Rotate(Transform& t, const Vec3& euler, float d) { return Make(t, TweenKind::Rotation, Vec4(euler, 0), d); }
Tween LocalRotate(Transform& t, const Vec3& euler, float d) {
  return Make(t, TweenKind::LocalRotation, Vec4(euler, 0), d);
}
Tween RotateAroundWorldAxis(Transform& t, const Vec3& axis, float degrees, float d) {
  TweenRequest s;
  s.kind = TweenKind::WorldAxisAdd;
  s.target = &t;
  s.duration = d;
  const float len = glm::length(axis);
  // The unit axis goes in xyz and the angle in w: axis (0, 0, 2) with 90 degrees gives (0, 0, 1,
  // 90). A zero axis has no direction and would divide by zero, so it becomes +Y.
  s.extra = Vec4(len > 0 ? axis / len : Vec3(0, 1, 0), degrees);
  return TweenManager::Of(t.GetCore()).Create(s);
}
Tween Scale(Transform& t, const Vec3& to, float d) { return Make(t, TweenKind::LocalScale, Vec4(to, 0), d); }
Tween ShakeScale(Transform& t, float d, const Vec3& strength, int vibrato, float randomness, bool fadeOut) {
  TweenRequest s;
  s.kind = TweenKind::ShakeScale;
  s.target = &t;
  s.duration = d;
  s.extra = Vec4(strength, std::clamp(randomness, 0.0f, 180.0f));
  // At least one point per second: 0 or a negative value becomes 1.
  s.vibrato = std::max(vibrato, 1);
  s.fadeOut = fadeOut;
  return TweenManager::Of(t.GetCore()).Create(s);
}
Tween AnchorPos(RectTransform& r, const Vec2& to, float d) {
  return Make(r, TweenKind::AnchoredPosition, Vec4(to, 0, 0), d);
}
Tween AnchorPosX(RectTransform& r, float to, float d) {
  return Make(r, TweenKind::AnchoredAxis, Vec4(to, 0, 0, 0), d, 0);
}
Tween AnchorPosY(RectTransform& r, float to, float d) {
  return Make(r, TweenKind::AnchoredAxis, Vec4(to, 0, 0, 0), d, 1);
}
Tween FillAmount(Image& image, float to, float d) { return Make(image, TweenKind::FillAmount, Vec4(to, 0, 0, 0), d); }

Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float d, EngineCore* engine) {
  TweenRequest s;
  s.kind = TweenKind::Float;
  s.duration = d;
  s.to = Vec4(to, 0, 0, 0);
  s.getter = std::move(getter);
  s.setter = std::move(setter);
  // A float tween has no component to take the core from, so the caller names one or the current
  // core is used.
  return TweenManager::Of(engine ? *engine : EngineCore::Current()).Create(s);
}

int Kill(Component& target, bool complete) { return TweenManager::Of(target.GetCore()).Kill(target, complete); }

}  // namespace Tweens
}  // namespace engine
