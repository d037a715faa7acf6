#pragma once
// Runs every started routine. A routine's first step runs inside Start; later steps run in the
// routine phase of the frame (step 5), never in the frame in which the routine started or last
// stepped for a one-frame wait, and at the first frame whose game time has reached a timed wait.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

class Component;
struct Time;

class RoutineScheduler {
 public:
  RoutineHandle Start(Component& owner, std::unique_ptr<IStepRoutine> steps, const Time& time);
  void Stop(const RoutineHandle& handle);
  // Ends every routine of this component (deactivation, destruction).
  void StopAllOf(const Component& owner);
  // Step 5. Routines started while this runs wait for the next frame.
  void Resume(const Time& time);
  size_t ActiveCount() const;
  bool IsRunning(const RoutineHandle& handle) const;
  void Clear() { _entries.clear(); }

 private:
  struct Entry {
    uint64_t id;
    Handle<Component> owner;
    std::unique_ptr<IStepRoutine> steps;
    uint64_t readyFrame;  // earliest frame to resume at
    double readyTime;     // earliest game time to resume at
    bool stopped = false;
  };
  // Runs one step; false when the routine is over (finished, threw, or stopped).
  bool Step(Entry& e, const Time& time);
  void Schedule(Entry& e, const Time& time);

  std::vector<Entry> _entries;
  uint64_t _nextId = 1;
  int _resuming = 0;
};

}  // namespace engine
