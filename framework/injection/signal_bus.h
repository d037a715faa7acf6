#pragma once
// The scene's type-keyed publish/subscribe bus. The channel of a signal is its exact record type:
// there is no dispatch by base class, so a handler taking ISignal receives nothing.
//
// Changes during a fire: a fire calls the subscriptions that were in its list when it began, in
// order. One added meanwhile (from a handler, of the same type or by a nested fire) is first
// called by the next fire; one removed meanwhile (UnSub, Clear) is not called any more, even if
// the running fire has not reached it yet. Removed entries are erased once no fire of their type
// runs, so a running walk never sees its list shrink.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "framework/injection/actual_pointer_to_method.h"
#include "framework/injection/i_signal.h"
#include "framework/injection/signal_method.h"

namespace framework {

template <class T>
concept Signal = std::is_base_of_v<ISignal, T> && std::is_copy_constructible_v<T>;

class SignalBus {
 public:
  SignalBus() = default;
  SignalBus(const SignalBus&) = delete;
  SignalBus& operator=(const SignalBus&) = delete;
  ~SignalBus() = default;

  // Appends a subscription; the same pair twice is called twice. A method whose record type is
  // not `type` is refused with an error (it would be handed the wrong record).
  SignalBus& Sub(std::type_index type, engine::Handle<engine::Component> obj, std::shared_ptr<const SignalMethod> info);
  // A member function of a component, keyed by its parameter's record type.
  template <class C, class S>
  SignalBus& Sub(engine::Handle<C> target, void (C::*method)(S)) {
    using Method = MemberSignalMethod<C, S>;
    return Sub(typeid(typename Method::Record), engine::Handle<engine::Component>(target),
               std::make_shared<const Method>(method));
  }
  // Removes every subscription of `type` with this very target and an equal method.
  SignalBus& UnSub(std::type_index type, const engine::Handle<engine::Component>& obj, const SignalMethod& info);
  template <class C, class S>
  SignalBus& UnSub(engine::Handle<C> target, void (C::*method)(S)) {
    using Method = MemberSignalMethod<C, S>;
    return UnSub(typeid(typename Method::Record), engine::Handle<engine::Component>(target), Method(method));
  }

  // Calls every subscriber of exactly T, in subscription order, each with its own copy.
  template <Signal T>
  SignalBus& Fire(const T& data) {
    FireErased(typeid(T), &data);
    return *this;
  }

  // Drops every subscription of every type.
  void Clear();
  void Dispose() { Clear(); }

  // Live subscriptions of a type (checks and tests).
  size_t Count(std::type_index type) const;

 private:
  struct Subscription {
    ActualPointerToMethod pointer;
    bool live = true;
  };
  struct Channel {
    std::vector<Subscription> subscriptions;
    int firing = 0;        // fires of this type running (nested fires count each)
    bool hasRemoved = false;
  };

  void FireErased(const std::type_info& type, const void* data) {
    Channel& channel = ChannelOf(type);
    // Entries appended by handlers lie beyond `count` and wait for the next fire. Index access:
    // appending may move the vector.
    const size_t count = channel.subscriptions.size();
    ++channel.firing;
    ++_firing;
    for (size_t i = 0; i < count; ++i) {
      const Subscription& s = channel.subscriptions[i];
      if (s.live) s.pointer.CallAll(data);
    }
    --_firing;
    if (--channel.firing == 0 && channel.hasRemoved) Compact(channel);
  }
  Channel& ChannelOf(const std::type_info& type) {
    for (const auto& [info, channel] : _recent)
      if (info == &type) return *channel;
    return AddChannel(type);
  }
  Channel& AddChannel(const std::type_info& type);
  static void Compact(Channel& channel);

  // Map nodes stay put when other types are added, so a fire may hold its channel while
  // handlers fire other types.
  std::unordered_map<std::type_index, Channel> _dictionary;
  // Channels by type_info address, scanned before the map: hashing a type_index hashes the
  // type's name, which would cost more than calling a few subscribers.
  std::vector<std::pair<const std::type_info*, Channel*>> _recent;
  int _firing = 0;  // fires running on any channel
};

}  // namespace framework
