#pragma once
// The method half of a subscription: what to call on the target with a signal, and how to tell
// two methods apart. One kind wraps a Sub handler of a class descriptor, the other a member
// function subscribed by hand (SignalBus::Sub<T>).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "engine/component.h"
#include "engine/registry.h"
#include "framework/injection/type_names.h"

namespace framework {

class SignalMethod {
 public:
  using Invoker = std::function<void(engine::Component& target, const void* signal)>;
  virtual ~SignalMethod() = default;
  // Calls the method on target with its own copy of *signal, which is of SignalType(). Not
  // virtual: a fire pays one indirect call per subscriber, as a std::function would.
  void Invoke(engine::Component& target, const void* signal) const { (*_invoke)(target, signal); }
  // The same method, whichever way each was subscribed: a Sub handler of a descriptor equals
  // the member function it wraps.
  virtual bool Equals(const SignalMethod& other) const = 0;
  // Whether this calls the member function *pointer, of the given pointer type.
  virtual bool IsMember(const std::type_info& type, const void* pointer) const = 0;
  virtual std::type_index SignalType() const = 0;
  virtual std::string Name() const = 0;
  // What a failure of the call is logged as (the guard's hook): the handler's own name where it
  // has one. Lives as long as the method.
  std::string_view HookName() const { return _hook; }

 protected:
  SignalMethod(const Invoker& invoke, std::string_view hook) : _invoke(&invoke), _hook(hook) {}
  SignalMethod(const SignalMethod&) = delete;
  SignalMethod& operator=(const SignalMethod&) = delete;

 private:
  const Invoker* _invoke;  // owned by the subclass or by the class descriptor
  std::string_view _hook;
};

// A handler listed with ClassBuilder::Sub; descriptors live for the process.
class DescribedSignalMethod final : public SignalMethod {
 public:
  explicit DescribedSignalMethod(const engine::SubInfo& info) : SignalMethod(info.call, info.name), _info(&info) {}
  bool Equals(const SignalMethod& other) const override {
    if (auto* o = dynamic_cast<const DescribedSignalMethod*>(&other)) return o->_info == _info;
    return other.Equals(*this);  // a member function asks IsMember below
  }
  bool IsMember(const std::type_info& type, const void* pointer) const override {
    return _info->isMethod && _info->isMethod(type, pointer);
  }
  std::type_index SignalType() const override { return _info->signalType; }
  std::string Name() const override { return (_info->owner ? _info->owner->name : std::string("?")) + "." + _info->name; }
  const engine::SubInfo& Info() const { return *_info; }

 private:
  const engine::SubInfo* _info;
};

// A member function of a component class C taking the record by value or const reference.
template <class C, class S>
class MemberSignalMethod final : public SignalMethod {
 public:
  static_assert(std::is_base_of_v<engine::Component, C>);
  using Record = std::remove_cvref_t<S>;
  explicit MemberSignalMethod(void (C::*method)(S))
      : SignalMethod(_call, "member signal handler"), _method(method), _call([method](engine::Component& target, const void* signal) {
          Record copy = *static_cast<const Record*>(signal);
          (static_cast<C&>(target).*method)(std::move(copy));
        }) {}
  bool Equals(const SignalMethod& other) const override { return other.IsMember(typeid(_method), &_method); }
  bool IsMember(const std::type_info& type, const void* pointer) const override {
    return type == typeid(_method) && *static_cast<void (C::* const*)(S)>(pointer) == _method;
  }
  std::type_index SignalType() const override { return typeid(Record); }
  std::string Name() const override { return ReadableTypeName(typeid(C)) + " member handler"; }

 private:
  void (C::*_method)(S);
  Invoker _call;
};

}  // namespace framework
