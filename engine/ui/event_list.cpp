/*
 * Loads a list of wired calls from JSON and runs it. Load resolves the component type and method
 * through the registry at once, but the target object only through a queued reference, so a call
 * has an empty target until that reference is resolved. Invoke then works from the stored method
 * pointer and handle without looking up names, and Remap points the targets of a copied list at
 * the copied objects.
 */
#include "engine/ui/event_list.h"

#include <nlohmann/json.hpp>

#include "engine/guard.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/value_codec.h"

namespace engine {

void EventList::Invoke() {
  const size_t calls = _calls.size();
  // Counted before the wired calls run, so a listener that one of them adds waits for the next
  // Invoke.
  const size_t listeners = _listeners.size();
  // The second bound covers a list that shrinks during the run: if the first of 3 calls clears it,
  // i = 1 meets size 0 and the loop ends.
  for (size_t i = 0; i < calls && i < _calls.size(); ++i) {
    const EventCall& entry = _calls[i];
    Component* target = entry.target.Get();
    if (!target || !entry.method) {
      Log::WarningF("Event call {} skipped: its target is gone", entry.description);
      continue;
    }
    // What the call needs is copied (not its description, which would allocate): a call may
    // change this list, or destroy its owner's settings at the end of frame.
    const MethodInfo* method = entry.method;
    const std::shared_ptr<const nlohmann::json> argument = entry.argument;
    // The argument pointer is null when the data gave none.
    Guarded(*target, method->name, [&] { method->invoke(*target, argument.get()); });
  }
  for (size_t i = 0; i < listeners && i < _listeners.size(); ++i) {
    // Copied because a listener may add or remove listeners, which could destroy the function
    // while it runs.
    auto listener = _listeners[i];
    if (listener) Guarded("EventList", "listener", {}, listener);
  }
}

namespace {
std::string KnownMethods(const ClassDescriptor& d) {
  std::string out;
  for (const ClassDescriptor* c = &d; c; c = c->base)
    for (const auto& m : c->methods) out += (out.empty() ? "" : ", ") + m.name;
  return out.empty() ? "it has none" : out;
}
}  // namespace

void ValueCodec<EventList>::Load(EventList& v, const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
  if (!j.is_array()) throw DataError(path, "an array of calls {\"target\", \"component\", \"method\", \"argument\"}");
  auto& calls = v.MutableCalls();
  calls.clear();
  // Every element exists before any reference is queued: the queued assignments point into the
  // list, which must not move afterwards.
  calls.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string cpath = path + "/" + std::to_string(i);
    const nlohmann::json& c = j[i];
    if (!c.is_object()) throw DataError(cpath, "a call {\"target\", \"component\", \"method\", \"argument\"}");
    for (const auto& [key, value] : c.items())
      if (key != "target" && key != "component" && key != "method" && key != "argument")
        throw DataError(cpath + "/" + key, "one of the keys target, component, method, argument");
    if (!c.contains("component") || !c["component"].is_string())
      throw DataError(cpath + "/component", "a component type name");
    const std::string type = c["component"].get<std::string>();
    const ClassDescriptor* d = Registry::Find(type);
    if (!d) throw DataError(cpath + "/component", "a known component type, not \"" + type + "\"");
    if (!c.contains("method") || !c["method"].is_string()) throw DataError(cpath + "/method", "a method name");
    const std::string name = c["method"].get<std::string>();
    const MethodInfo* m = d->FindMethod(name);
    if (!m) throw DataError(cpath + "/method", "a method of " + type + " (" + KnownMethods(*d) + "), not \"" + name + "\"");
    // The reverse passes: a method that takes an argument may be wired without one.
    if (c.contains("argument") && !m->takesArgument)
      throw DataError(cpath + "/argument", "no argument (" + type + "." + name + " takes none)");
    if (!c.contains("target")) throw DataError(cpath + "/target", "the path of the target object");
    EventCall& call = calls[i];
    call.method = m;
    if (c.contains("argument")) call.argument = std::make_shared<const nlohmann::json>(c["argument"]);
    call.description = type + "." + name + " on " + (c["target"].is_string() ? c["target"].get<std::string>() : "?");
    Handle<Component>* slot = &call.target;
    // The assignment writes through slot later, so the list must stay in place until then. An
    // object that is not a component leaves the handle empty, and Invoke skips that call.
    QueueReference(ctx, c["target"], cpath + "/target", d, [slot](Object* o) { *slot = Handle<Component>(dynamic_cast<Component*>(o)); });
  }
}

void ValueCodec<EventList>::Remap(EventList& v, const CopyContext& ctx) {
  for (EventCall& call : v.MutableCalls()) call.target = Handle<Component>(dynamic_cast<Component*>(ctx.Map(call.target.Get())));
}

}  // namespace engine
