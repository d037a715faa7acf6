#pragma once
// A parameterless callback bound to the object it belongs to, or to none. The wait system runs
// only bound callbacks whose object is still alive, so a delayed call never reaches a destroyed
// component.
#include <functional>
#include <utility>

#include "engine/object.h"

namespace runtime {

struct WaitCallback {
  engine::Handle<engine::Object> target;  // empty: bound to no object
  std::function<void()> call;

  WaitCallback() = default;
  WaitCallback(engine::Handle<engine::Object> target, std::function<void()> call)
      : target(target), call(std::move(call)) {}

  // A method of an engine object.
  template <class T>
  static WaitCallback Of(T& object, void (T::*method)()) {
    T* self = &object;
    return WaitCallback(engine::Handle<engine::Object>(self), [self, method] { (self->*method)(); });
  }
  // A closure that belongs to an engine object: it runs only while that object lives.
  static WaitCallback Bound(engine::Object& owner, std::function<void()> call) {
    return WaitCallback(engine::Handle<engine::Object>(&owner), std::move(call));
  }
  // A free function, bound to no object; the wait system skips it.
  static WaitCallback Free(std::function<void()> call) { return WaitCallback({}, std::move(call)); }
};

}  // namespace runtime
