#pragma once
// A gameplay callback list: an ordered list of subscribers that take one argument. It always
// holds the do-nothing function, so firing never fails when nobody subscribed. Subscribers are
// bound to their component by weak handle: a destroyed subscriber is skipped and pruned, never
// called.
//
// Changes during a fire follow the signal bus's rule: a fire calls the entries present when it
// began; entries added meanwhile wait for the next fire; a Reset meanwhile ends the fire (the
// entries it removed are not called). Firing allocates nothing.
#include <cstddef>
#include <vector>

#include "engine/component.h"
#include "engine/guard.h"
#include "engine/object.h"

namespace game {

template <class Arg>
class CallbackList {
 public:
  CallbackList() { Reset(); }

  // Back to the do-nothing function alone.
  void Reset() {
    _entries.clear();
    _entries.push_back(Entry{});
    ++_epoch;
  }

  // Subscribes `Method` of `owner`; the subscription ends when the owner is destroyed.
  //   list.Add<&GemsSpriteSpawner::AnimateSprite>(*this);
  template <auto Method, class C>
  void Add(C& owner) {
    if (_firing == 0) Prune();
    _entries.push_back(Entry{engine::Handle<engine::Component>(&owner), &Trampoline<Method, C>});
  }

  void Fire(Arg arg) {
    const unsigned epoch = _epoch;
    const size_t count = _entries.size();
    engine::CounterScope firing(_firing);
    for (size_t i = 0; i < count && i < _entries.size() && epoch == _epoch; ++i) {
      const Entry entry = _entries[i];  // a copy: the call may append to the list
      if (!entry.call) continue;        // the do-nothing function
      engine::Component* owner = entry.owner.Get();
      if (!owner) continue;
      engine::Guarded(*owner, "callback", [&] { entry.call(*owner, arg); });
    }
  }

  // Drops the subscribers that are gone and keeps the live ones: after a scene load this is what
  // Reset leaves (the old scene's components are all destroyed), without losing the subscribers
  // of the scene itself to a component that resets the list when it wakes late.
  void DropDeparted() {
    if (_firing == 0) Prune();
  }

  // Entries, the do-nothing function included; destroyed subscribers still count until pruned.
  size_t Count() const { return _entries.size(); }
  // Live subscribers, the do-nothing function not included.
  size_t LiveSubscribers() const {
    size_t n = 0;
    for (const Entry& e : _entries) n += (e.call && e.owner.Get()) ? 1 : 0;
    return n;
  }

 private:
  struct Entry {
    engine::Handle<engine::Component> owner;
    void (*call)(engine::Component&, Arg) = nullptr;
  };

  template <auto Method, class C>
  static void Trampoline(engine::Component& owner, Arg arg) {
    (static_cast<C&>(owner).*Method)(arg);
  }

  void Prune() {
    std::erase_if(_entries, [](const Entry& e) { return e.call && !e.owner.Get(); });
  }

  std::vector<Entry> _entries;
  unsigned _epoch = 0;
  int _firing = 0;
};

}  // namespace game
