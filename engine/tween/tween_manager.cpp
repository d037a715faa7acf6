#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/guard.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/tween/tween_values.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {
using tween_values::FromQuat;
using tween_values::Lerp;

namespace {
// Which class a tween kind writes to; checked once, when the tween is made or retargeted, so the
// step may cast without looking.
enum class TargetClass { Transform, Rect, Image, Any };
TargetClass ClassOf(TweenKind kind) {
  switch (kind) {
    case TweenKind::AnchoredPosition:
    case TweenKind::AnchoredAxis: return TargetClass::Rect;
    case TweenKind::FillAmount: return TargetClass::Image;
    case TweenKind::Float: return TargetClass::Any;
    default: return TargetClass::Transform;
  }
}
bool Fits(TweenKind kind, const Component* target) {
  switch (ClassOf(kind)) {
    // Components are attached to their class when made: the flag answers without a cast.
    case TargetClass::Transform: return target && target->Descriptor().isTransform;
    case TargetClass::Rect:
      return target && target->Descriptor().isTransform && static_cast<const Transform*>(target)->IsRectTransform();
    case TargetClass::Image: return dynamic_cast<const Image*>(target) != nullptr;
    case TargetClass::Any: return true;
  }
  return false;
}
const char* ClassName(TweenKind kind) {
  switch (ClassOf(kind)) {
    case TargetClass::Transform: return "Transform";
    case TargetClass::Rect: return "RectTransform";
    case TargetClass::Image: return "Image";
    case TargetClass::Any: return "Component";
  }
  return "?";
}
std::string Describe(const Component* c) {
  return c ? "the " + c->Descriptor().name + " of '" + c->Name() + "'" : std::string("nothing");
}
}  // namespace

template <class F>
void TweenManager::CallUser(Component* target, std::string_view hook, F&& f) {
  // User code sees every change made so far, in order, and its own turns are not gathered.
  FlushTurns();
  const bool gathering = _gatherTurns;
  _gatherTurns = false;
  {
    CounterScope inUserCode(_inUserCode);
    if (target)
      Guarded(*target, hook, f);
    else
      Guarded("Tween", hook, {}, f);
  }
  _gatherTurns = gathering;
}

TweenManager& TweenManager::Of(EngineCore& engine) {
  if (auto* m = engine.GetSystem<TweenManager>()) return *m;
  engine.AddSystem(std::make_unique<TweenManager>(engine));
  return *engine.GetSystem<TweenManager>();
}

Tween TweenManager::Create(const TweenRequest& request) {
  if (ClassOf(request.kind) != TargetClass::Any && !Fits(request.kind, request.target)) {
    Log::ErrorF("A tween that needs a {} cannot run on {}", ClassName(request.kind), Describe(request.target));
    return Tween();
  }
  // Dead records give their slots back before the table grows, so a steady stream of tweens
  // settles on a fixed number of slots.
  if (_freeSlots.empty() && _anyDead && !_stepping && _inUserCode == 0 && WorthCompacting()) Compact();
  uint32_t slot;
  if (!_freeSlots.empty()) {
    slot = _freeSlots.back();
    _freeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(_slots.size());
    _slots.emplace_back();
    _data.emplace_back();
    _freeSlots.reserve(_slots.capacity());  // every slot can come back without growing the list
  }
  SlotData& d = _data[slot];
  // Released slots hold no functions; most tweens bring none (only float tweens do).
  if (request.getter) d.getter = request.getter;
  if (request.setter) d.setter = request.setter;
  d.extra = request.extra;
  d.vibrato = request.vibrato;
  d.fadeOut = request.fadeOut;
  d.seed = request.kind == TweenKind::ShakeScale ? static_cast<uint32_t>(_engine.GetRandom().Range(0, INT_MAX)) : 0;
  Record r{};
  r.slot = slot;
  r.kind = request.kind;
  // A shake's own curve already rises and fades; it runs linearly unless told otherwise.
  r.ease = request.kind == TweenKind::ShakeScale ? Ease::Linear : defaultEase;
  r.axis = request.axis;
  r.duration = std::max(0.0f, request.duration);
  r.to = request.to;
  if (request.kind == TweenKind::Rotation || request.kind == TweenKind::LocalRotation)
    r.to = FromQuat(EulerToQuat(Vec3(request.to)));
  if (request.kind == TweenKind::WorldAxisAdd) r.to = request.extra;
  if (request.target) {
    r.hasTarget = true;
    r.target = request.target;
  }
  LinkTarget(slot, request.target);
  if (request.target) ++_byTarget[request.target->Slot()].loose;
  Slot& s = _slots[slot];
  s.used = true;
  s.where = Where::List;
  s.pending = _stepping;
  auto& list = _stepping ? _pending : _records;
  s.index = static_cast<uint32_t>(list.size());
  list.push_back(r);
  return Tween(this, slot, s.generation);
}

TweenManager::Record* TweenManager::Find(uint32_t slot, uint32_t generation) {
  if (slot >= _slots.size()) return nullptr;
  const Slot& s = _slots[slot];
  if (!s.used || s.generation != generation || s.where != Where::List) return nullptr;
  Record& r = s.pending ? _pending[s.index] : _records[s.index];
  return r.dead ? nullptr : &r;
}

const TweenManager::Record* TweenManager::Find(uint32_t slot, uint32_t generation) const {
  return const_cast<TweenManager*>(this)->Find(slot, generation);
}

bool TweenManager::IsActive(uint32_t slot, uint32_t generation) const {
  return Grouped(slot, generation) || Find(slot, generation) != nullptr;
}

void TweenManager::SetDelay(uint32_t slot, uint32_t generation, float delay) {
  if (Record* r = Find(slot, generation); r && !r->started) r->delay = std::max(0.0f, delay);
}
void TweenManager::SetEase(uint32_t slot, uint32_t generation, Ease ease) {
  if (Grouped(slot, generation)) {
    if (_groups[_slots[slot].index].ease == ease) return;
    Ungroup(slot);
  }
  if (Record* r = Find(slot, generation)) r->ease = ease;
}
void TweenManager::SetLoops(uint32_t slot, uint32_t generation, int loops, LoopType type) {
  if (Grouped(slot, generation)) {
    if (loops == 0 || loops == 1) return;  // one run: the loop type plays no part
    Ungroup(slot);
  }
  if (Record* r = Find(slot, generation)) {
    r->loops = loops < 0 ? -1 : std::max(loops, 1);
    r->loopType = type;
  }
}
void TweenManager::SetOnComplete(uint32_t slot, uint32_t generation, std::function<void()> callback) {
  if (Grouped(slot, generation)) {
    if (!callback) return;
    Ungroup(slot);  // callbacks run in creation order among the records
  }
  if (Record* r = Find(slot, generation)) {
    r->hasCallback = static_cast<bool>(callback);
    _data[slot].onComplete = std::move(callback);
  }
}
void TweenManager::SetTarget(uint32_t slot, uint32_t generation, Component* target) {
  if (Grouped(slot, generation)) {
    if (Fits(TweenKind::WorldAxisAdd, target) && target == _groups[_slots[slot].index].target.Get()) return;
    Ungroup(slot);
  }
  Record* r = Find(slot, generation);
  if (!r) return;
  if (ClassOf(r->kind) != TargetClass::Any && !Fits(r->kind, target)) {
    Log::ErrorF("A tween that needs a {} cannot be retargeted to {}; it keeps its target", ClassName(r->kind),
                Describe(target));
    return;
  }
  r->hasTarget = target != nullptr;
  r->target = target;
  if (_slots[slot].targetSlot != kNoSlot) --_byTarget[_slots[slot].targetSlot].loose;
  UnlinkTarget(slot);
  LinkTarget(slot, target);
  if (target) ++_byTarget[target->Slot()].loose;
}

void TweenManager::Kill(uint32_t slot, uint32_t generation, bool complete) {
  if (Grouped(slot, generation)) {
    const TurnGroup& g = _groups[_slots[slot].index];
    auto* target = static_cast<Transform*>(g.target.Get());
    const Vec3 axis = g.axis;
    const uint32_t targetSlot = g.targetSlot;
    float progress = 0;
    const GroupMember m = LeaveGroup(slot, progress);
    EndGrouped(slot);
    // Completing turns the rest of the way at once, as a plain record would.
    const float rest = (1 - progress) * m.degrees;
    if (complete && target && rest != 0) {
      if (_gatherTurns)
        QueueTurn(*target, targetSlot, axis, rest);
      else
        target->Rotate(axis, rest, Space::World);
    }
    return;
  }
  Record* r = Find(slot, generation);
  if (!r) return;
  if (complete && r->loops >= 0) {
    Component* target = r->hasTarget ? r->target.Get() : nullptr;
    if (!r->hasTarget || target) {
      const float all = std::numeric_limits<float>::infinity();
      if (r->kind == TweenKind::Float)
        AdvanceUser(slot, generation, target, all);
      else
        Advance(*r, target, all);
    }
    // A setter may have created tweens meanwhile, moving the records, or killed this one.
    r = Find(slot, generation);
    if (!r) return;
  }
  MarkDead(*r);
}

int TweenManager::Kill(const Component& target, bool complete) {
  int n = 0;
  if (target.Slot() < _byTarget.size()) {
    // Nothing is released while user code may run (completing a float tween runs its setter), so
    // the chain keeps its links; tweens that a setter makes for this target join its end and are
    // stopped too.
    CounterScope holdCompaction(_inUserCode);
    for (uint32_t slot = _byTarget[target.Slot()].first; slot != kNoSlot; slot = _slots[slot].nextOfTarget) {
      if (_slots[slot].used && _slots[slot].where == Where::Group) {
        if (_groups[_slots[slot].index].target.Generation() != target.Generation()) continue;
        Kill(slot, _slots[slot].generation, complete);
        ++n;
        continue;
      }
      const Record* r = Find(slot, _slots[slot].generation);
      if (!r || !r->hasTarget || r->target.Generation() != target.Generation()) continue;
      Kill(slot, _slots[slot].generation, complete);
      ++n;
    }
  }
  if (WorthCompacting()) CompactWhenSafe();
  return n;
}

void TweenManager::KillAll() {
  for (uint32_t i = 0; i < _groups.size(); ++i) {
    if (!_groups[i].live) continue;
    for (const GroupMember& m : _groups[i].members) EndGrouped(m.slot);
    _groupedCount -= _groups[i].members.size();
    FreeGroup(i);
  }
  for (Record& r : _records) MarkDead(r);
  for (Record& r : _pending) MarkDead(r);
  _anyDead = true;
  CompactWhenSafe();
}

size_t TweenManager::ActiveCount() const {
  size_t n = _groupedCount;
  for (const Record& r : _records) n += r.dead ? 0 : 1;
  for (const Record& r : _pending) n += r.dead ? 0 : 1;
  return n;
}

// Flattened: the per-tween path (advance, ease, apply) is the hot loop of every frame with tweens.
[[gnu::flatten]] void TweenManager::Step(float dt) {
  if (_stepping) return;  // a setter that runs the frame again: the outer step goes on
  {
    FlagScope stepping(_stepping);
    _gatherTurns = true;
    _clock += dt;
    StepGroups();  // no user code: only turns are gathered
    // _records neither grows nor shrinks during the step: new tweens wait in _pending and
    // compaction waits for the end, so an index stays good across user calls.
    const size_t count = _records.size();
    for (size_t i = 0; i < count; ++i) {
      Record& r = _records[i];
      if (r.dead) continue;
      Component* target = nullptr;
      if (r.hasTarget) {
        target = r.target.Get();
        if (!target) {  // the target was destroyed: the tween ends silently
          MarkDead(r);
          continue;
        }
      }
      if (r.kind == TweenKind::WorldAxisAdd && !r.started && r.loops == 1 && r.duration > 0 && target &&
          PolynomialEase(r.ease)) {
        // A turn that starts in this step and runs past it goes on in its transform's group.
        const float elapsed = r.elapsed + dt;
        if (elapsed >= r.delay) {
          const float run = elapsed - r.delay;
          if (run < r.duration && JoinGroup(r, *static_cast<Transform*>(target), _clock - run)) {
            r.handedOver = true;
            MarkDead(r);
            continue;
          }
        }
      }
      if (r.kind == TweenKind::WorldAxisAdd && r.started && r.loops == 1) {
        // The gems' spin: thousands of these a frame. What Advance does for a started tween of
        // one loop, without its general loop bookkeeping; nothing here calls user code.
        r.elapsed += dt;
        const bool done = r.elapsed >= r.duration;
        const float p = EaseValueInline(r.ease, done ? 1.0f : r.elapsed / r.duration);
        const float degrees = (p - r.from.x) * r.to.w;
        r.from.x = p;
        if (degrees != 0) QueueTurn(*static_cast<Transform*>(target), r.target.Slot(), Vec3(r.to), degrees);
        if (done) {
          MarkDead(r);
          Finish(r.slot, target);
        }
        continue;
      }
      const uint32_t slot = r.slot;
      bool finished;
      if (r.kind == TweenKind::Float) {
        finished = AdvanceUser(slot, _slots[slot].generation, target, dt) == Outcome::Finished;
        if (finished && _records[i].dead) continue;  // killed by its own setter
      } else {
        finished = !Advance(r, target, dt);
      }
      if (finished) {
        MarkDead(_records[i]);
        Finish(slot, target);
      }
    }
    FlushTurns();
    _gatherTurns = false;
  }
  if (!_pending.empty()) {
    for (Record& p : _pending) {
      Slot& s = _slots[p.slot];
      s.pending = false;
      s.index = static_cast<uint32_t>(_records.size());
      _records.push_back(p);
    }
    _pending.clear();
  }
  if (WorthCompacting()) CompactWhenSafe();
}

void TweenManager::Finish(uint32_t slot, Component* target) {
  // Moved out first: the callback may create tweens, and the slot must not call it twice.
  std::function<void()> callback = std::move(_data[slot].onComplete);
  _data[slot].onComplete = nullptr;
  if (callback) CallUser(target, "tween completion", callback);
}

void TweenManager::CompactWhenSafe() {
  if (_anyDead && !_stepping && _inUserCode == 0) Compact();
}

void TweenManager::Compact() {
  // Pending tweens killed before they ever ran (KillAll at unload) go too.
  const auto compact = [this](auto& list) {
    size_t w = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].dead) {
        if (!list[i].handedOver) Release(list[i].slot);
        continue;
      }
      if (w != i) list[w] = list[i];
      _slots[list[w].slot].index = static_cast<uint32_t>(w);
      ++w;
    }
    list.resize(w);
  };
  compact(_records);
  compact(_pending);
  for (uint32_t slot : _releaseLater) Release(slot);
  _releaseLater.clear();
  _anyDead = false;
  _dead = 0;
}

void TweenManager::LinkTarget(uint32_t slot, const Component* target) {
  if (!target) return;
  const uint32_t t = target->Slot();
  if (t >= _byTarget.size()) _byTarget.resize(t + 1);
  TargetChain& chain = _byTarget[t];
  Slot& s = _slots[slot];
  s.targetSlot = t;
  s.prevOfTarget = chain.last;
  s.nextOfTarget = kNoSlot;
  if (chain.last != kNoSlot)
    _slots[chain.last].nextOfTarget = slot;
  else
    chain.first = slot;
  chain.last = slot;
}

void TweenManager::UnlinkTarget(uint32_t slot) {
  Slot& s = _slots[slot];
  if (s.targetSlot == kNoSlot) return;
  TargetChain& chain = _byTarget[s.targetSlot];
  if (s.prevOfTarget != kNoSlot)
    _slots[s.prevOfTarget].nextOfTarget = s.nextOfTarget;
  else
    chain.first = s.nextOfTarget;
  if (s.nextOfTarget != kNoSlot)
    _slots[s.nextOfTarget].prevOfTarget = s.prevOfTarget;
  else
    chain.last = s.prevOfTarget;
  s.prevOfTarget = s.nextOfTarget = s.targetSlot = kNoSlot;
}

void TweenManager::Release(uint32_t slot) {
  UnlinkTarget(slot);
  SlotData& d = _data[slot];
  d.onComplete = nullptr;
  d.getter = nullptr;
  d.setter = nullptr;
  Slot& s = _slots[slot];
  s.used = false;
  s.generation += 1;
  _freeSlots.push_back(slot);
}

namespace {
// The loop bookkeeping shared by both kinds of advance: elapsed moves on by whole loops that
// ended, calling onLoopEnd(progress at the end of that loop) for each. Returns the eased
// progress to apply now, and whether the tween is finished.
template <class R, class F>
float RunLoops(R& r, bool& finished, F&& onLoopEnd) {
  const bool endless = r.loops < 0;
  const int last = endless ? INT_MAX : r.loops - 1;
  auto progress = [&r](float t) {
    const bool back = r.loopType == LoopType::Yoyo && (r.loop & 1);
    return EaseValueInline(r.ease, back ? 1 - t : t);
  };
  finished = false;
  if (r.duration <= 0) {
    if (!endless) r.loop = last;
    finished = !endless;
    return progress(1);
  }
  // A huge step (completing a killed tween) stops at the last loop; an endless one keeps only
  // the loop parity of what it skips.
  int guard = 0;
  while (r.elapsed >= r.duration && r.loop < last) {
    onLoopEnd(progress(1));
    r.elapsed -= r.duration;
    r.loop = endless && r.loop == INT_MAX - 2 ? (r.loop & 1) : r.loop + 1;
    if (++guard == 1000 && std::isfinite(r.elapsed)) r.elapsed = std::fmod(r.elapsed, r.duration);
  }
  if (r.elapsed >= r.duration) {
    finished = true;
    return progress(1);
  }
  return progress(r.elapsed / r.duration);
}
}  // namespace

bool TweenManager::Advance(Record& r, Component* target, float dt) {
  r.elapsed += dt;
  if (!r.started) {
    if (r.elapsed < r.delay) return true;
    r.elapsed -= r.delay;
    r.started = true;
    Begin(r, target);
  }
  bool finished = false;
  float p;
  if (r.kind == TweenKind::WorldAxisAdd) {
    // Additive: every loop that ended adds its rest before the next one starts.
    p = RunLoops(r, finished, [&](float end) {
      Apply(r, target, end);
      if (r.loopType == LoopType::Restart) r.from.x = 0;
    });
  } else {
    p = RunLoops(r, finished, [](float) {});
  }
  Apply(r, target, p);
  return !finished;
}

TweenManager::Outcome TweenManager::AdvanceUser(uint32_t slot, uint32_t generation, Component* target, float dt) {
  Record* r = Find(slot, generation);
  if (!r) return Outcome::Gone;
  r->elapsed += dt;
  if (!r->started) {
    if (r->elapsed < r->delay) return Outcome::Running;
    r->elapsed -= r->delay;
    r->started = true;
    float from = _data[slot].extra.x;
    if (_data[slot].getter) {
      CallUser(target, "tween getter", [&] { from = _data[slot].getter(); });
      r = Find(slot, generation);
      if (!r) return Outcome::Gone;
    }
    r->from.x = from;
  }
  bool finished = false;
  const float p = RunLoops(*r, finished, [](float) {});
  const float value = Lerp(r->from.x, r->to.x, p);
  // Not touched after this: the setter may grow the arrays or kill this tween.
  r = nullptr;
  if (_data[slot].setter) CallUser(target, "tween setter", [&] { _data[slot].setter(value); });
  return finished ? Outcome::Finished : Outcome::Running;
}

}  // namespace engine
