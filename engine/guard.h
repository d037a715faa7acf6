#pragma once
// The one guard around every call the engine makes into component or game code: hooks, routine
// steps, tween setters and callbacks, trigger handlers, GUI hooks, button and event handlers.
// An exception of any kind (a std::exception or anything else thrown) is logged with the class
// and the hook it came from, and the caller goes on: the frame always reaches its end.
//
// Guard scopes hold the engine's walk counters (a scene walk, the tween step, a routine phase)
// so that a failure can never leave one raised.
#include <cstddef>
#include <exception>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "engine/object.h"

namespace engine {

namespace guard_detail {
// Logs "<hook> of <class> on '<object>' failed: <what>"; what is null for a throw that is not a
// std::exception. Never throws.
void LogFailure(std::string_view className, std::string_view hook, std::string_view objectName,
                const char* what) noexcept;
// The same with the class and object read from the component at (slot, generation), if the
// call left it alive.
void LogFailure(uint32_t slot, uint32_t generation, std::string_view hook, const char* what) noexcept;
// The same with the class given by its type (an engine system).
void LogFailure(const std::type_info& type, std::string_view hook, const char* what) noexcept;

// How many guarded calls are running on this thread, one inside the other: the engine refuses
// or defers what would pull the scene from under the code that is running (an unload from a
// hook). Per thread, since the thread pool guards its tasks too.
inline thread_local int t_runningCalls = 0;
struct RunningCall {
  RunningCall() noexcept { ++t_runningCalls; }
  ~RunningCall() { --t_runningCalls; }
  RunningCall(const RunningCall&) = delete;
  RunningCall& operator=(const RunningCall&) = delete;
};
}  // namespace guard_detail

// True while code the engine called through a guard (a hook, a routine, a callback) is running on
// this thread.
inline bool InsideGuardedCall() noexcept { return guard_detail::t_runningCalls > 0; }

// Runs fn(); true when it returned normally. className and objectName must outlive the call
// (class names are static; pass an empty object name when there is none).
template <class F>
bool Guarded(std::string_view className, std::string_view hook, std::string_view objectName, F&& fn) noexcept {
  const guard_detail::RunningCall running;
  try {
    std::forward<F>(fn)();
    return true;
  } catch (const std::exception& e) {
    guard_detail::LogFailure(className, hook, objectName, e.what());
  } catch (...) {
    guard_detail::LogFailure(className, hook, objectName, nullptr);
  }
  return false;
}

// Runs fn() on behalf of a component (or scene object). Its class and name are read only when
// the call fails, and only if it still exists then, so the call may rename or destroy it.
template <class F>
bool Guarded(const Object& owner, std::string_view hook, F&& fn) noexcept {
  const uint32_t slot = owner.Slot(), generation = owner.Generation();
  const guard_detail::RunningCall running;
  try {
    std::forward<F>(fn)();
    return true;
  } catch (const std::exception& e) {
    guard_detail::LogFailure(slot, generation, hook, e.what());
  } catch (...) {
    guard_detail::LogFailure(slot, generation, hook, nullptr);
  }
  return false;
}

// Runs fn() on behalf of an engine part known by its type (an engine system whose step reaches
// into component code); the type's name is only spelled out when the call fails.
template <class F>
bool Guarded(const std::type_info& type, std::string_view hook, F&& fn) noexcept {
  const guard_detail::RunningCall running;
  try {
    std::forward<F>(fn)();
    return true;
  } catch (const std::exception& e) {
    guard_detail::LogFailure(type, hook, e.what());
  } catch (...) {
    guard_detail::LogFailure(type, hook, nullptr);
  }
  return false;
}

// Calls each(i) for i from 0 to n - 1 under one guard, for the engine's hot walks (the frame's
// hook walks): the try block covers the whole loop rather than each call, and after a throw
// from call i, failed(i, what) logs it (what is null for a throw that is not a std::exception)
// and the walk resumes at i + 1. So every call is guarded as Guarded guards it, without setting
// up a guard per call. n is fixed when the walk begins: the walk's list must not change under it.
template <class Each, class Failed>
void GuardedEach(size_t n, Each&& each, Failed&& failed) noexcept {
  const guard_detail::RunningCall running;
  for (size_t i = 0; i < n;) {
    try {
      for (; i < n; ++i) each(i);
    } catch (const std::exception& e) {
      failed(i, e.what());
      ++i;
    } catch (...) {
      failed(i, static_cast<const char*>(nullptr));
      ++i;
    }
  }
}

// Raises a counter for a scope and lowers it however the scope ends.
template <class N>
class CounterScope {
 public:
  explicit CounterScope(N& counter) : _counter(counter) { ++_counter; }
  ~CounterScope() { --_counter; }
  CounterScope(const CounterScope&) = delete;
  CounterScope& operator=(const CounterScope&) = delete;

 private:
  N& _counter;
};

// Sets a flag for a scope and clears it however the scope ends.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : _flag(flag) { _flag = true; }
  ~FlagScope() { _flag = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& _flag;
};

}  // namespace engine
