#include "engine/routine_scheduler.h"

#include <exception>

#include "engine/component.h"
#include "engine/guard.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/time.h"

namespace engine {

RoutineHandle RoutineScheduler::Start(Component& owner, std::unique_ptr<IStepRoutine> steps, const Time& time) {
  if (!steps) return {};
  if (!owner.GetSceneObject().ActiveInHierarchy()) {
    Log::ErrorF("Routine could not be started because the object '{}' is inactive", owner.Name());
    return {};
  }
  Entry e{_nextId++, Handle<Component>(&owner), std::move(steps), 0, 0};
  const RoutineHandle handle{e.id};
  if (!Step(e, time)) return handle;
  // The vector may grow while a routine phase walks it by index; entries are moved, never
  // referenced across this call.
  _entries.push_back(std::move(e));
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

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  for (auto& e : _entries)
    if (e.id == handle.id) e.stopped = true;
}

void RoutineScheduler::StopAllOf(const Component& owner) {
  for (auto& e : _entries)
    if (e.owner.Get() == &owner) e.stopped = true;
}

void RoutineScheduler::Resume(const Time& time) {
  CounterScope resuming(_resuming);
  // Count fixed at the start: routines started during this phase already ran their first step.
  const size_t count = _entries.size();
  for (size_t i = 0; i < count; ++i) {
    if (_entries[i].stopped) continue;
    Component* owner = _entries[i].owner.Get();
    if (!owner || !owner->GetSceneObject().ActiveInHierarchy()) {
      _entries[i].stopped = true;
      continue;
    }
    if (time.frameCount < _entries[i].readyFrame || time.time < _entries[i].readyTime) continue;
    // Move the step object out while it runs: the step may start routines and grow the vector.
    Entry running = std::move(_entries[i]);
    const bool goesOn = Step(running, time);
    const bool stoppedMeanwhile = _entries[i].stopped;  // Stop() during the step marks the moved-from slot
    _entries[i] = std::move(running);
    if (!goesOn || stoppedMeanwhile) _entries[i].stopped = true;
  }
  std::erase_if(_entries, [](const Entry& e) { return e.stopped; });
}

size_t RoutineScheduler::ActiveCount() const {
  size_t n = 0;
  for (const auto& e : _entries) n += !e.stopped;
  return n;
}

bool RoutineScheduler::IsRunning(const RoutineHandle& handle) const {
  for (const auto& e : _entries)
    if (e.id == handle.id && !e.stopped) return true;
  return false;
}

}  // namespace engine
