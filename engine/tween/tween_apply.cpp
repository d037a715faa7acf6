// What each kind of tween reads from its target when it starts and writes to it as it runs.
#include <algorithm>
#include <cmath>

#include "engine/transform.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tween_values.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {
using tween_values::FromQuat;
using tween_values::Lerp;
using tween_values::ToQuat;

namespace {
// A tiny hash-based generator: a shake's points come from its seed alone, so they need no
// storage and repeat exactly for the same engine seed.
uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
float Unit(uint32_t seed, uint32_t n) { return static_cast<float>(Mix(seed + n * 0x9e3779b9U) >> 8) / 16777216.0f; }
Vec3 UnitVector(uint32_t seed, uint32_t n) {
  const float z = Unit(seed, n) * 2 - 1;
  const float phi = Unit(seed, n + 1) * 6.2831853f;
  const float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return Vec3(r * std::cos(phi), r * std::sin(phi), z);
}
}  // namespace

void TweenManager::Begin(Record& r, Component* target) {
  // A start value sees the turns gathered so far.
  if (r.kind != TweenKind::WorldAxisAdd && TurnPendingOnOrAbove(target)) FlushTurns();
  switch (r.kind) {
    case TweenKind::Position: r.from = Vec4(static_cast<Transform*>(target)->Position(), 0); break;
    case TweenKind::LocalPosition: r.from = Vec4(static_cast<Transform*>(target)->LocalPosition(), 0); break;
    case TweenKind::PositionAxis: r.from.x = static_cast<Transform*>(target)->Position()[r.axis]; break;
    case TweenKind::LocalPositionAxis: r.from.x = static_cast<Transform*>(target)->LocalPosition()[r.axis]; break;
    case TweenKind::Rotation: r.from = FromQuat(static_cast<Transform*>(target)->Rotation()); break;
    case TweenKind::LocalRotation: r.from = FromQuat(static_cast<Transform*>(target)->LocalRotation()); break;
    case TweenKind::WorldAxisAdd: r.from.x = 0; break;
    case TweenKind::LocalScale:
    case TweenKind::ShakeScale: r.from = Vec4(static_cast<Transform*>(target)->LocalScale(), 0); break;
    case TweenKind::AnchoredPosition:
      r.from = Vec4(static_cast<RectTransform*>(target)->AnchoredPosition(), 0, 0);
      break;
    case TweenKind::AnchoredAxis: r.from.x = static_cast<RectTransform*>(target)->AnchoredPosition()[r.axis]; break;
    case TweenKind::FillAmount: r.from.x = static_cast<Image*>(target)->FillAmount(); break;
    case TweenKind::Float: break;  // AdvanceUser reads the getter
  }
}

void TweenManager::Apply(Record& r, Component* target, float p) {
  // Any other change lands after the turns gathered so far that bear on it.
  if (r.kind != TweenKind::WorldAxisAdd && TurnPendingOnOrAbove(target)) FlushTurns();
  switch (r.kind) {
    case TweenKind::Position:
      static_cast<Transform*>(target)->SetPosition(Vec3(r.from) + (Vec3(r.to) - Vec3(r.from)) * p);
      break;
    case TweenKind::LocalPosition:
      static_cast<Transform*>(target)->SetLocalPosition(Vec3(r.from) + (Vec3(r.to) - Vec3(r.from)) * p);
      break;
    case TweenKind::PositionAxis: {
      auto* t = static_cast<Transform*>(target);
      Vec3 v = t->Position();
      v[r.axis] = Lerp(r.from.x, r.to.x, p);
      t->SetPosition(v);
      break;
    }
    case TweenKind::LocalPositionAxis: {
      auto* t = static_cast<Transform*>(target);
      Vec3 v = t->LocalPosition();
      v[r.axis] = Lerp(r.from.x, r.to.x, p);
      t->SetLocalPosition(v);
      break;
    }
    // glm's slerp turns the shortest way.
    case TweenKind::Rotation:
      static_cast<Transform*>(target)->SetRotation(glm::slerp(ToQuat(r.from), ToQuat(r.to), p));
      break;
    case TweenKind::LocalRotation:
      static_cast<Transform*>(target)->SetLocalRotation(glm::slerp(ToQuat(r.from), ToQuat(r.to), p));
      break;
    case TweenKind::WorldAxisAdd: {
      const float degrees = (p - r.from.x) * r.to.w;
      r.from.x = p;
      if (degrees == 0) break;
      if (_gatherTurns)
        QueueTurn(*static_cast<Transform*>(target), r.target.Slot(), Vec3(r.to), degrees);
      else
        static_cast<Transform*>(target)->Rotate(Vec3(r.to), degrees, Space::World);
      break;
    }
    case TweenKind::LocalScale:
      static_cast<Transform*>(target)->SetLocalScale(Vec3(r.from) + (Vec3(r.to) - Vec3(r.from)) * p);
      break;
    case TweenKind::ShakeScale:
      static_cast<Transform*>(target)->SetLocalScale(Vec3(r.from) + ShakeOffset(r, _data[r.slot], p));
      break;
    case TweenKind::AnchoredPosition: {
      const Vec2 from(r.from), to(r.to);
      static_cast<RectTransform*>(target)->SetAnchoredPosition(from + (to - from) * p);
      break;
    }
    case TweenKind::AnchoredAxis: {
      auto* rt = static_cast<RectTransform*>(target);
      Vec2 v = rt->AnchoredPosition();
      v[r.axis] = Lerp(r.from.x, r.to.x, p);
      rt->SetAnchoredPosition(v);
      break;
    }
    case TweenKind::FillAmount: static_cast<Image*>(target)->SetFillAmount(Lerp(r.from.x, r.to.x, p)); break;
    case TweenKind::Float: break;  // AdvanceUser calls the setter
  }
}

// The shake runs through points 0, P1, ..., P(n-1), 0 at even intervals: each point lies
// opposite the previous one, turned by up to `randomness` degrees, scaled by the strength per
// axis and, with fade-out, shrinking towards the end.
Vec3 TweenManager::ShakeOffset(const Record& r, const SlotData& d, float t) const {
  const int n = std::max(2, static_cast<int>(static_cast<float>(d.vibrato) * r.duration));
  const float at = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(n);
  const int seg = std::min(static_cast<int>(at), n - 1);
  const float f = at - static_cast<float>(seg);
  const Vec3 strength(d.extra);
  const float randomness = d.extra.w;
  Vec3 dir = UnitVector(d.seed, 0);
  Vec3 a(0), b(0);
  for (int k = 1; k <= seg + 1 && k < n; ++k) {
    if (k > 1) {
      Vec3 axis = glm::cross(dir, UnitVector(d.seed, 4 * static_cast<uint32_t>(k)));
      const float len = glm::length(axis);
      axis = len > 1e-4f ? axis / len : Vec3(0, 0, 1);
      const float turn = (Unit(d.seed, 4 * static_cast<uint32_t>(k) + 2) * 2 - 1) * randomness;
      dir = glm::normalize(AngleAxis(turn, axis) * -dir);
    }
    const float fade = d.fadeOut ? 1 - static_cast<float>(k) / static_cast<float>(n) : 1.0f;
    const Vec3 point = dir * strength * fade;
    if (k == seg) a = point;
    if (k == seg + 1) b = point;
  }
  return a + (b - a) * f;
}

}  // namespace engine
