#include "engine/tween/tween_manager.h"

#include <climits>
#include <cmath>
#include <limits>

#include "engine/guard.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {
Vec4 FromQuat(const Quat& q) { return Vec4(q.x, q.y, q.z, q.w); }
Quat ToQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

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
// Getters, setters and callbacks are user code: guarded, named by the tween's target if any.
template <class F>
void CallUser(Component* target, std::string_view hook, F&& f) {
  if (target)
    Guarded(*target, hook, f);
  else
    Guarded("Tween", hook, {}, f);
}
}  // namespace

TweenManager& TweenManager::Of(Engine& engine) {
  if (auto* m = engine.GetSystem<TweenManager>()) return *m;
  engine.AddSystem(std::make_unique<TweenManager>(engine));
  return *engine.GetSystem<TweenManager>();
}

Tween TweenManager::Create(const TweenRequest& request) {
  uint32_t slot;
  if (!_freeSlots.empty()) {
    slot = _freeSlots.back();
    _freeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(_slots.size());
    _slots.emplace_back();
    _callbacks.emplace_back();
  }
  Callbacks& cb = _callbacks[slot];
  cb.getter = request.getter;
  cb.setter = request.setter;
  Record r{};
  r.slot = slot;
  r.kind = request.kind;
  // A shake's own curve already rises and fades; it runs linearly unless told otherwise.
  r.ease = request.kind == TweenKind::ShakeScale ? Ease::Linear : defaultEase;
  r.axis = request.axis;
  r.fadeOut = request.fadeOut;
  r.vibrato = request.vibrato;
  r.duration = std::max(0.0f, request.duration);
  r.to = request.to;
  r.extra = request.extra;
  if (request.kind == TweenKind::Rotation || request.kind == TweenKind::LocalRotation)
    r.to = FromQuat(EulerToQuat(Vec3(request.to)));
  if (request.kind == TweenKind::ShakeScale) r.seed = static_cast<uint32_t>(_engine.GetRandom().Range(0, INT_MAX));
  if (request.target) {
    r.hasTarget = true;
    r.target = request.target;
  }
  Slot& s = _slots[slot];
  s.used = true;
  s.pending = _stepping;
  auto& list = _stepping ? _pending : _records;
  s.index = static_cast<uint32_t>(list.size());
  list.push_back(r);
  return Tween(this, slot, s.generation);
}

TweenManager::Record* TweenManager::Find(uint32_t slot, uint32_t generation) {
  if (slot >= _slots.size()) return nullptr;
  const Slot& s = _slots[slot];
  if (!s.used || s.generation != generation) return nullptr;
  Record& r = s.pending ? _pending[s.index] : _records[s.index];
  return r.dead ? nullptr : &r;
}

const TweenManager::Record* TweenManager::Find(uint32_t slot, uint32_t generation) const {
  return const_cast<TweenManager*>(this)->Find(slot, generation);
}

bool TweenManager::IsActive(uint32_t slot, uint32_t generation) const { return Find(slot, generation) != nullptr; }

void TweenManager::SetDelay(uint32_t slot, uint32_t generation, float delay) {
  if (Record* r = Find(slot, generation); r && !r->started) r->delay = std::max(0.0f, delay);
}
void TweenManager::SetEase(uint32_t slot, uint32_t generation, Ease ease) {
  if (Record* r = Find(slot, generation)) r->ease = ease;
}
void TweenManager::SetLoops(uint32_t slot, uint32_t generation, int loops, LoopType type) {
  if (Record* r = Find(slot, generation)) {
    r->loops = loops < 0 ? -1 : std::max(loops, 1);
    r->loopType = type;
  }
}
void TweenManager::SetOnComplete(uint32_t slot, uint32_t generation, std::function<void()> callback) {
  if (Find(slot, generation)) _callbacks[slot].onComplete = std::move(callback);
}
void TweenManager::SetTarget(uint32_t slot, uint32_t generation, Component* target) {
  if (Record* r = Find(slot, generation)) {
    r->hasTarget = target != nullptr;
    r->target = target;
  }
}

void TweenManager::Kill(uint32_t slot, uint32_t generation, bool complete) {
  Record* r = Find(slot, generation);
  if (!r) return;
  if (complete && r->loops >= 0) {
    Component* target = r->hasTarget ? r->target.Get() : nullptr;
    if (!r->hasTarget || target) Advance(*r, target, std::numeric_limits<float>::infinity());
    // A setter may have created tweens meanwhile, moving the records.
    r = Find(slot, generation);
    if (!r) return;
  }
  r->dead = true;
  _anyDead = true;
}

int TweenManager::Kill(const Component& target, bool complete) {
  int n = 0;
  auto killIn = [&](std::vector<Record>& list) {
    // Indexed: completing a Float tween runs its setter, which may create tweens.
    for (size_t i = 0; i < list.size(); ++i) {
      Record& r = list[i];
      if (r.dead || !r.hasTarget || r.target.Slot() != target.Slot() || r.target.Generation() != target.Generation())
        continue;
      Kill(r.slot, _slots[r.slot].generation, complete);
      ++n;
    }
  };
  killIn(_records);
  killIn(_pending);
  return n;
}

void TweenManager::KillAll() {
  for (Record& r : _records) r.dead = true;
  for (Record& r : _pending) r.dead = true;
  _anyDead = true;
  if (!_stepping) Compact();
}

size_t TweenManager::ActiveCount() const {
  size_t n = 0;
  for (const Record& r : _records) n += r.dead ? 0 : 1;
  for (const Record& r : _pending) n += r.dead ? 0 : 1;
  return n;
}

void TweenManager::Step(float dt) {
  _stepping = true;
  const size_t count = _records.size();
  for (size_t i = 0; i < count; ++i) {
    Record& r = _records[i];
    if (r.dead) continue;
    Component* target = nullptr;
    if (r.hasTarget) {
      target = r.target.Get();
      if (!target) {  // the target was destroyed: the tween ends silently
        r.dead = true;
        _anyDead = true;
        continue;
      }
    }
    if (!Advance(r, target, dt) && !r.dead) {
      r.dead = true;
      _anyDead = true;
      Complete(r);
    }
  }
  _stepping = false;
  if (!_pending.empty()) {
    for (Record& p : _pending) {
      Slot& s = _slots[p.slot];
      s.pending = false;
      s.index = static_cast<uint32_t>(_records.size());
      _records.push_back(p);
    }
    _pending.clear();
  }
  if (_anyDead) Compact();
}

void TweenManager::Complete(Record& r) {
  // Moved out first: the callback may create tweens, and the slot must not call it twice.
  std::function<void()> callback = std::move(_callbacks[r.slot].onComplete);
  _callbacks[r.slot].onComplete = nullptr;
  if (!callback) return;
  Component* target = r.hasTarget ? r.target.Get() : nullptr;
  if (target)
    Guarded(*target, "tween completion", callback);
  else
    Guarded("Tween", "completion", {}, callback);
}

void TweenManager::Compact() {
  size_t w = 0;
  for (size_t i = 0; i < _records.size(); ++i) {
    if (_records[i].dead) {
      Release(_records[i].slot);
      continue;
    }
    if (w != i) _records[w] = _records[i];
    _slots[_records[w].slot].index = static_cast<uint32_t>(w);
    ++w;
  }
  _records.resize(w);
  _anyDead = false;
}

void TweenManager::Release(uint32_t slot) {
  Callbacks& cb = _callbacks[slot];
  cb.onComplete = nullptr;
  cb.getter = nullptr;
  cb.setter = nullptr;
  Slot& s = _slots[slot];
  s.used = false;
  s.generation += 1;
  _freeSlots.push_back(slot);
}

bool TweenManager::Advance(Record& r, Component* target, float dt) {
  r.elapsed += dt;
  if (!r.started) {
    if (r.elapsed < r.delay) return true;
    r.elapsed -= r.delay;
    r.started = true;
    Begin(r, target);
  }
  const bool endless = r.loops < 0;
  const int last = endless ? INT_MAX : r.loops - 1;
  auto progress = [&r](float t) {
    const bool back = r.loopType == LoopType::Yoyo && (r.loop & 1);
    return EaseValue(r.ease, back ? 1 - t : t);
  };
  if (r.duration <= 0) {
    if (!endless) r.loop = last;
    Apply(r, target, progress(1));
    return endless;
  }
  // Whole loops that ended in this step; a huge step (completing a killed tween) stops at the
  // last loop, an endless one keeps only the loop parity of what it skips.
  int guard = 0;
  while (r.elapsed >= r.duration && r.loop < last) {
    Apply(r, target, progress(1));
    r.elapsed -= r.duration;
    r.loop = endless && r.loop == INT_MAX - 2 ? (r.loop & 1) : r.loop + 1;
    if (r.loopType == LoopType::Restart) r.lastProgress = 0;
    if (++guard == 1000 && std::isfinite(r.elapsed)) r.elapsed = std::fmod(r.elapsed, r.duration);
  }
  if (r.elapsed >= r.duration) {
    Apply(r, target, progress(1));
    return false;
  }
  Apply(r, target, progress(r.elapsed / r.duration));
  return true;
}

void TweenManager::Begin(Record& r, Component* target) {
  switch (r.kind) {
    case TweenKind::Position: r.from = Vec4(static_cast<Transform*>(target)->Position(), 0); break;
    case TweenKind::LocalPosition: r.from = Vec4(static_cast<Transform*>(target)->LocalPosition(), 0); break;
    case TweenKind::PositionAxis: r.from.x = static_cast<Transform*>(target)->Position()[r.axis]; break;
    case TweenKind::LocalPositionAxis: r.from.x = static_cast<Transform*>(target)->LocalPosition()[r.axis]; break;
    case TweenKind::Rotation: r.from = FromQuat(static_cast<Transform*>(target)->Rotation()); break;
    case TweenKind::LocalRotation: r.from = FromQuat(static_cast<Transform*>(target)->LocalRotation()); break;
    case TweenKind::WorldAxisAdd: r.lastProgress = 0; break;
    case TweenKind::LocalScale:
    case TweenKind::ShakeScale: r.from = Vec4(static_cast<Transform*>(target)->LocalScale(), 0); break;
    case TweenKind::AnchoredPosition:
      r.from = Vec4(static_cast<RectTransform*>(target)->AnchoredPosition(), 0, 0);
      break;
    case TweenKind::AnchoredAxis: r.from.x = static_cast<RectTransform*>(target)->AnchoredPosition()[r.axis]; break;
    case TweenKind::FillAmount: r.from.x = static_cast<Image*>(target)->FillAmount(); break;
    case TweenKind::Float: {
      auto& getter = _callbacks[r.slot].getter;
      r.from.x = r.extra.x;
      if (getter) CallUser(target, "tween getter", [&] { r.from.x = getter(); });
      break;
    }
  }
}

void TweenManager::Apply(Record& r, Component* target, float p) {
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
      const float degrees = (p - r.lastProgress) * r.extra.w;
      r.lastProgress = p;
      if (degrees != 0) static_cast<Transform*>(target)->Rotate(Vec3(r.extra), degrees, Space::World);
      break;
    }
    case TweenKind::LocalScale:
      static_cast<Transform*>(target)->SetLocalScale(Vec3(r.from) + (Vec3(r.to) - Vec3(r.from)) * p);
      break;
    case TweenKind::ShakeScale: static_cast<Transform*>(target)->SetLocalScale(Vec3(r.from) + ShakeOffset(r, p)); break;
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
    case TweenKind::Float: {
      auto& setter = _callbacks[r.slot].setter;
      if (setter) CallUser(target, "tween setter", [&] { setter(Lerp(r.from.x, r.to.x, p)); });
      break;
    }
  }
}

// The shake runs through points 0, P1, ..., P(n-1), 0 at even intervals: each point lies
// opposite the previous one, turned by up to `randomness` degrees, scaled by the strength per
// axis and, with fade-out, shrinking towards the end.
Vec3 TweenManager::ShakeOffset(const Record& r, float t) const {
  const int n = std::max(2, static_cast<int>(static_cast<float>(r.vibrato) * r.duration));
  const float at = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(n);
  const int seg = std::min(static_cast<int>(at), n - 1);
  const float f = at - static_cast<float>(seg);
  const Vec3 strength(r.extra);
  const float randomness = r.extra.w;
  Vec3 dir = UnitVector(r.seed, 0);
  Vec3 a(0), b(0);
  for (int k = 1; k <= seg + 1 && k < n; ++k) {
    if (k > 1) {
      Vec3 axis = glm::cross(dir, UnitVector(r.seed, 4 * static_cast<uint32_t>(k)));
      const float len = glm::length(axis);
      axis = len > 1e-4f ? axis / len : Vec3(0, 0, 1);
      const float turn = (Unit(r.seed, 4 * static_cast<uint32_t>(k) + 2) * 2 - 1) * randomness;
      dir = glm::normalize(AngleAxis(turn, axis) * -dir);
    }
    const float fade = r.fadeOut ? 1 - static_cast<float>(k) / static_cast<float>(n) : 1.0f;
    const Vec3 point = dir * strength * fade;
    if (k == seg) a = point;
    if (k == seg + 1) b = point;
  }
  return a + (b - a) * f;
}

}  // namespace engine
