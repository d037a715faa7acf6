#pragma once
// Resumable routines. A routine is either a C++20 coroutine returning Routine, which awaits
// NextFrame() or WaitForSeconds(s), or a hand-written step object (IStepRoutine). Both run through
// the same scheduler: the first step at once, inside the call that starts it; later steps in the
// routine phase of a later frame.
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/block_pool.h"
#include "engine/coroutine_compat.h"

namespace engine {

struct YieldInstruction {
  enum class Kind { NextFrame, Seconds };
  Kind kind = Kind::NextFrame;
  float seconds = 0;
};

inline YieldInstruction NextFrame() { return {YieldInstruction::Kind::NextFrame, 0}; }
// Waits this many seconds of game time (the time scale applies).
inline YieldInstruction WaitForSeconds(float s) { return {YieldInstruction::Kind::Seconds, s}; }

struct NotSupportedError : std::logic_error {
  using std::logic_error::logic_error;
};

// An explicit step object. MoveNext runs one step and returns false when the routine is over;
// Current is what the step waits for before the next one.
class IStepRoutine {
 public:
  virtual ~IStepRoutine() = default;
  virtual bool MoveNext() = 0;
  virtual YieldInstruction Current() const = 0;
  // Routines cannot be rewound.
  virtual void Reset() { throw NotSupportedError("a routine cannot be reset"); }
};

class Routine {
 public:
  struct promise_type {
    YieldInstruction current;
    std::exception_ptr error;

    // Routines start during play (a gate's removal, a card's reveal): their frames come from the
    // block pool, so that starting one does not reach the heap once a frame of its size was freed.
    static void* operator new(size_t size) { return block_pool::Allocate(size); }
    static void operator delete(void* p, size_t size) noexcept { block_pool::Free(p, size); }

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    coro::suspend_always await_transform(YieldInstruction y) {
      current = y;
      return {};
    }
  };

  Routine() = default;
  explicit Routine(coro::coroutine_handle<promise_type> h) : _h(h) {}
  Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (_h) _h.destroy();
      _h = std::exchange(o._h, {});
    }
    return *this;
  }
  ~Routine() {
    if (_h) _h.destroy();
  }

  bool Valid() const { return static_cast<bool>(_h); }
  // Wraps the coroutine as a step object for the scheduler.
  std::unique_ptr<IStepRoutine> ToSteps() &&;

 private:
  coro::coroutine_handle<promise_type> _h;
};

// Identifies a started routine; stopping through a handle of a finished routine does nothing.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
