#include "engine/routine_scheduler.h"

#include <exception>

#include "engine/component.h"
#include "engine/guard.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/time.h"

namespace engine {

uint32_t RoutineScheduler::Allocate() {
  if (!_free.empty()) {
    const uint32_t i = _free.back();
    _free.pop_back();
    return i;
  }
  _slots.emplace_back();
  // The lists of slot numbers never hold more than the table: their room is taken as it grows,
  // so that the routine phase never grows them.
  const size_t room = _slots.capacity();
  _free.reserve(room);
  _order.reserve(room);
  _keep.reserve(room);
  _ended.reserve(room);
  return static_cast<uint32_t>(_slots.size() - 1);
}

RoutineHandle RoutineScheduler::Start(Component& owner, std::unique_ptr<IStepRoutine> steps, const Time& time) {
  if (!steps) return {};
  if (!owner.GetSceneObject().ActiveInHierarchy()) {
    Log::ErrorF("Routine could not be started because the object '{}' is inactive", owner.Name());
    return {};
  }
  const uint32_t i = Allocate();
  {
    Entry& e = _slots[i];
    e.generation += 1;
    e.owner = Handle<Component>(&owner);
    e.ownerKey = owner.InstanceId();
    e.inUse = true;
    e.stopped = false;
    e.readyFrame = 0;
    e.readyTime = 0;
    // Chained first, so that a first step that stops its owner's routines finds it.
    auto [it, inserted] = _byOwner.try_emplace(e.ownerKey, i);
    e.prevOfOwner = kNone;
    e.nextOfOwner = inserted ? kNone : it->second;
    if (!inserted) _slots[it->second].prevOfOwner = i;
    it->second = i;
  }
  ++_live;
  const RoutineHandle handle{(static_cast<uint64_t>(_slots[i].generation) << 32) | i};
  // The step may start routines and grow the slot table: it runs on a moved-out copy, and the
  // slot is found again by index afterwards.
  Entry running;
  running.owner = _slots[i].owner;
  running.steps = std::move(steps);
  const bool goesOn = Step(running, time);
  Entry& e = _slots[i];
  if (!goesOn || e.stopped) {
    if (!e.stopped) MarkStopped(i);
    // Never resumed: the slot can go back at once.
    e.inUse = false;
    e.owner = {};
    running.steps.reset();
    _free.push_back(i);
    return handle;
  }
  e.steps = std::move(running.steps);
  e.readyFrame = running.readyFrame;
  e.readyTime = running.readyTime;
  _order.push_back(i);
  return handle;
}

bool RoutineScheduler::Step(Entry& e, const Time& time) {
  // The step and its yield instruction are the routine's own code.
  bool more = false;
  auto step = [&] {
    more = e.steps->MoveNext();
    if (more) Schedule(e, time);
  };
  Component* owner = e.owner.Get();
  const bool ok = owner ? Guarded(*owner, "Routine step", step) : Guarded("Routine", "step", {}, step);
  return ok && more;
}

void RoutineScheduler::Schedule(Entry& e, const Time& time) {
  const YieldInstruction y = e.steps->Current();
  e.readyFrame = time.frameCount + 1;
  e.readyTime = y.kind == YieldInstruction::Kind::Seconds ? time.time + y.seconds : 0;
}

RoutineScheduler::Entry* RoutineScheduler::Find(const RoutineHandle& handle) {
  const uint32_t i = static_cast<uint32_t>(handle.id & 0xFFFFFFFFu);
  const uint32_t gen = static_cast<uint32_t>(handle.id >> 32);
  if (!handle || i >= _slots.size()) return nullptr;
  Entry& e = _slots[i];
  return e.inUse && e.generation == gen ? &e : nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::Find(const RoutineHandle& handle) const {
  return const_cast<RoutineScheduler*>(this)->Find(handle);
}

void RoutineScheduler::MarkStopped(uint32_t i) {
  Entry& e = _slots[i];
  if (e.stopped) return;
  e.stopped = true;
  --_live;
  ++_stoppedSinceSweep;
  if (e.prevOfOwner != kNone) {
    _slots[e.prevOfOwner].nextOfOwner = e.nextOfOwner;
  } else if (auto it = _byOwner.find(e.ownerKey); it != _byOwner.end()) {
    if (e.nextOfOwner == kNone)
      _byOwner.erase(it);
    else
      it->second = e.nextOfOwner;
  }
  if (e.nextOfOwner != kNone) _slots[e.nextOfOwner].prevOfOwner = e.prevOfOwner;
  e.prevOfOwner = e.nextOfOwner = kNone;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (Entry* e = Find(handle)) MarkStopped(static_cast<uint32_t>(e - _slots.data()));
}

void RoutineScheduler::StopAllOf(const Component& owner) {
  auto it = _byOwner.find(owner.InstanceId());
  if (it == _byOwner.end()) return;
  uint32_t i = it->second;
  while (i != kNone) {
    const uint32_t next = _slots[i].nextOfOwner;
    MarkStopped(i);  // may erase the chain's head from the map; `it` is not used again
    i = next;
  }
}

void RoutineScheduler::Resume(const Time& time) {
  CounterScope resuming(_resuming);
  // Count fixed at the start: routines started during this phase already ran their first step.
  const size_t count = _order.size();
  for (size_t k = 0; k < count; ++k) {
    const uint32_t i = _order[k];
    if (_slots[i].stopped) continue;
    // Waiting ones are passed over without looking at their owners: deactivating or destroying
    // an owner stops its routines at once; the owner is checked again when one is due.
    if (time.frameCount < _slots[i].readyFrame || time.time < _slots[i].readyTime) continue;
    Component* owner = _slots[i].owner.Get();
    if (!owner || !owner->GetSceneObject().ActiveInHierarchy()) {
      MarkStopped(i);
      continue;
    }
    // Move the step object out while it runs: the step may start routines and grow the table.
    Entry running;
    running.owner = _slots[i].owner;
    running.steps = std::move(_slots[i].steps);
    const uint64_t epoch = _clears;
    const bool goesOn = Step(running, time);
    if (epoch != _clears) break;  // the step emptied the scheduler (a new scene): nothing left to walk
    Entry& e = _slots[i];  // Stop() during the step marks the slot itself
    e.steps = std::move(running.steps);
    e.readyFrame = running.readyFrame;
    e.readyTime = running.readyTime;
    if (!goesOn) MarkStopped(i);
  }
  // Free the slots of stopped routines, keeping the start order of the rest. The step objects are
  // destroyed only after the bookkeeping is consistent: a coroutine's locals may run user code.
  if (_stoppedSinceSweep == 0) return;
  _stoppedSinceSweep = 0;
  _keep.clear();
  for (uint32_t i : _order) {
    Entry& e = _slots[i];
    if (!e.stopped) {
      _keep.push_back(i);
      continue;
    }
    if (e.steps) _ended.push_back(std::move(e.steps));
    e.inUse = false;
    e.owner = {};
    _free.push_back(i);
  }
  _order.swap(_keep);
  _ended.clear();
}

bool RoutineScheduler::IsRunning(const RoutineHandle& handle) const {
  const Entry* e = Find(handle);
  return e && !e->stopped;
}

void RoutineScheduler::Clear() {
  std::vector<Entry> slots = std::move(_slots);
  _slots.clear();
  _free.clear();
  _order.clear();
  _byOwner.clear();
  _live = 0;
  _stoppedSinceSweep = 0;
  ++_clears;
  // Destroyed last, with the scheduler already empty.
  slots.clear();
}

}  // namespace engine
