#pragma once
// Fills the marked fields of a component and walks its Sub handlers, all through its class
// descriptor (and those of its bases).
#include <any>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace framework {

class SignalBus;

// One injectable: a scene component, or a plain object held by shared pointer (the bus), stored
// as a std::any of exactly std::shared_ptr<T>.
struct Injectable {
  engine::Handle<engine::Component> component;
  std::any shared;

  // Whether an In field would take this entry: exact run-time type, never a base class.
  bool Fits(const engine::FieldInfo& field) const;
};

class GeneralInstaller {
 public:
  // Fills every marked field of `to` by the first of its marks in the order In, Get, GetChild,
  // Find. Get, GetChild and Find are skipped once `to` has been destroyed.
  void Inject(engine::Component& to, const std::vector<Injectable>& injection) const;
  // Subscribes (unsubscribes) every Sub handler of `to`'s class, its own first, then those its
  // bases describe; a handler a subclass lists again under the same name and record counts once.
  void SubscribeSignals(SignalBus& signalBus, engine::Component& to) const;
  void UnSubscribeSignals(SignalBus& signalBus, engine::Component& to) const;

 private:
  void InjectOne(engine::Component& to, const engine::FieldInfo& field, const std::vector<Injectable>& injection) const;
};

}  // namespace framework
