#pragma once
// A list of calls wired in scene data (what a button's click or a view's action does), plus
// listeners added from code. Scene data writes it as an array of
//   {"target": "/Canvas/Menu", "component": "UIManager", "method": "OnPlayButton", "argument": 2}
// ("argument" optional). Target, component type and method are resolved once, at load, through
// the registry; a name that does not resolve fails the load with the file and JSON path.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/value_codec_fwd.h"

namespace engine {

struct MethodInfo;

struct EventCall {
  Handle<Component> target;
  const MethodInfo* method = nullptr;
  // Shared by copies of the list: it never changes after the load.
  std::shared_ptr<const nlohmann::json> argument;
  std::string description;  // "UIManager.OnPlayButton on /Canvas/Menu", for log lines
};

class EventList {
 public:
  EventList() = default;
  // A copy (Instantiate) takes the wired calls only: listeners belong to the code that added
  // them to this list.
  EventList(const EventList& other) : _calls(other._calls) {}
  EventList& operator=(const EventList& other) {
    if (this != &other) _calls = other._calls;
    return *this;
  }
  EventList(EventList&&) = default;
  EventList& operator=(EventList&&) = default;

  // Calls every wired call in order, then every listener in order. Calls and listeners added
  // while it runs are not called by this run (the counts are taken at its start). A call whose
  // target is gone is skipped with a warning; a call that throws is logged and the rest still run.
  void Invoke();

  void AddListener(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }
  void RemoveAllListeners() { _listeners.clear(); }
  // A call to a registered method, for code that builds lists (tests, tools).
  void AddCall(EventCall call) { _calls.push_back(std::move(call)); }

  const std::vector<EventCall>& Calls() const { return _calls; }
  std::vector<EventCall>& MutableCalls() { return _calls; }
  size_t ListenerCount() const { return _listeners.size(); }

 private:
  std::vector<EventCall> _calls;
  std::vector<std::function<void()>> _listeners;
};

template <>
struct ValueCodec<EventList> {
  static void Load(EventList& v, const nlohmann::json& j, LoadContext& ctx, const std::string& path);
  static void Remap(EventList& v, const CopyContext& ctx);
};

}  // namespace engine
