#pragma once
// Runs every started routine. A routine's first step runs inside Start; later steps run in the
// routine phase of the frame (step 5), never in the frame in which the routine started or last
// stepped for a one-frame wait, and at the first frame whose game time has reached a timed wait.
//
// Routines live in slots (a handle names slot and generation, so stopping or asking about one is
// a lookup) and are chained per owner, so ending the routines of a component that is deactivated
// or destroyed touches only its own routines, not every routine of the scene.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/block_pool.h"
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
  size_t ActiveCount() const { return _live; }
  bool IsRunning(const RoutineHandle& handle) const;
  void Clear();

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Entry {
    uint32_t generation = 0;  // moves on when the slot is freed
    Handle<Component> owner;
    uint64_t ownerKey = 0;    // the owner's instance id, key of the per-owner chain
    std::unique_ptr<IStepRoutine> steps;  // empty while the step runs (moved out) or once freed
    uint64_t readyFrame = 0;  // earliest frame to resume at
    double readyTime = 0;     // earliest game time to resume at
    bool inUse = false;
    bool stopped = false;
    uint32_t prevOfOwner = kNone, nextOfOwner = kNone;
  };
  // Runs one step; false when the routine is over (finished, threw, or stopped).
  bool Step(Entry& e, const Time& time);
  void Schedule(Entry& e, const Time& time);
  Entry* Find(const RoutineHandle& handle);
  const Entry* Find(const RoutineHandle& handle) const;
  // Marks the routine in slot i stopped and takes it off its owner's chain; its slot is freed by
  // the next routine phase.
  void MarkStopped(uint32_t i);
  uint32_t Allocate();

  std::vector<Entry> _slots;
  std::vector<uint32_t> _free;
  std::vector<uint32_t> _order;  // slots in start order; stopped ones leave at the end of Resume
  std::vector<uint32_t> _keep;   // scratch of Resume, kept to avoid allocating per frame
  std::vector<std::unique_ptr<IStepRoutine>> _ended;  // scratch of Resume
  // Owner instance id -> first slot of its chain; the nodes come from the block pool, since a
  // routine started by a new owner during play adds one.
  std::unordered_map<uint64_t, uint32_t, std::hash<uint64_t>, std::equal_to<uint64_t>,
                     block_pool::Allocator<std::pair<const uint64_t, uint32_t>>>
      _byOwner;
  size_t _live = 0;
  size_t _stoppedSinceSweep = 0;  // the end of Resume walks the order only when some stopped
  uint64_t _clears = 0;
  int _resuming = 0;
};

}  // namespace engine
