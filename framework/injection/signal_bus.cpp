/*
 * Edits the subscription lists of the bus without disturbing a running fire. While a channel is
 * being walked, removal only marks entries dead, and the outermost fire of that type has Compact
 * erase them; an idle channel is edited at once. _recent holds raw pointers into the nodes of
 * _dictionary, so no node may go while its pointer is still listed.
 */
#include "framework/injection/signal_bus.h"

#include <algorithm>

#include "engine/log.h"
#include "framework/injection/type_names.h"

namespace framework {

SignalBus& SignalBus::Sub(std::type_index type, engine::Handle<engine::Component> obj,
                          std::shared_ptr<const SignalMethod> info) {
  Channel& channel = _dictionary[type];
  if (info && info->SignalType() != type) {
    engine::Log::ErrorF("Signal handler {} takes {} and cannot subscribe to {}", info->Name(),
                        ReadableTypeName(info->SignalType()), ReadableTypeName(type));
    return *this;
  }
  channel.subscriptions.push_back(Subscription{ActualPointerToMethod(obj, std::move(info))});
  return *this;
}

SignalBus& SignalBus::UnSub(std::type_index type, const engine::Handle<engine::Component>& obj,
                            const SignalMethod& info) {
  Channel& channel = _dictionary[type];
  if (channel.firing > 0) {
    // Erasing here would shift entries under the index of the running walk, which could then skip
    // one or read past the end.
    for (Subscription& s : channel.subscriptions)
      if (s.live && s.pointer.IsSame(obj, info)) {
        s.live = false;
        channel.hasRemoved = true;
      }
  } else {
    std::erase_if(channel.subscriptions, [&](const Subscription& s) { return s.pointer.IsSame(obj, info); });
  }
  return *this;
}

SignalBus::Channel& SignalBus::AddChannel(const std::type_info& type) {
  Channel& channel = _dictionary[std::type_index(type)];
  // Two type_info objects for one type get an entry each but share one channel, since type_index
  // compares types, not addresses.
  _recent.emplace_back(&type, &channel);
  return channel;
}

void SignalBus::Compact(Channel& channel) {
  std::erase_if(channel.subscriptions, [](const Subscription& s) { return !s.live; });
  channel.hasRemoved = false;
}

void SignalBus::Clear() {
  if (_firing == 0) {
    _recent.clear();
    _dictionary.clear();
    return;
  }
  // A handler clears the bus: running walks keep their lists, which only lose their entries.
  for (auto& [type, channel] : _dictionary) {
    if (channel.firing > 0) {
      for (Subscription& s : channel.subscriptions) s.live = false;
      channel.hasRemoved = !channel.subscriptions.empty();
    } else {
      // Only the list is emptied: the node must stay, as _recent may still point at it.
      channel.subscriptions.clear();
    }
  }
}

size_t SignalBus::Count(std::type_index type) const {
  auto it = _dictionary.find(type);
  if (it == _dictionary.end()) return 0;
  return static_cast<size_t>(std::count_if(it->second.subscriptions.begin(), it->second.subscriptions.end(),
                                           [](const Subscription& s) { return s.live; }));
}

}  // namespace framework
