#pragma once
// The base of every framework component that is injected by the scene's container, has its Sub
// handlers on the scene's bus and takes part in the ordered start: every component of a scene
// gets OnSyncStart before any gets OnSyncAfterStart. Subclasses override the three OnSync hooks;
// the creation and destroy hooks belong to this class (final), so injection cannot be skipped.
#include <memory>
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"

namespace framework {

class SignalBus;
class SceneProgression;  // the level progression service, in framework/levels

class InjectedMono;

// Calls one start call of a component. An exception is logged with the call, the component's
// class and its object, and goes no further: the components queued after it still start.
void GuardSyncCall(InjectedMono& mono, const char* call, void (InjectedMono::*fn)());

class InjectedMono : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "InjectedMono";
  static void Describe(engine::ClassBuilder<InjectedMono>& c);
  ~InjectedMono() override = 0;

  // Creation hook: injection, subscriptions, then queued or started (see MonoDI).
  void Awake() final;
  // Destroy hook: the handlers leave the bus.
  void OnDestroy() final;

  // First start call; every marked field is filled before it.
  virtual void OnSyncStart() {}
  // Second start call; at scene load every component has had OnSyncStart by then.
  virtual void OnSyncAfterStart() {}
  // Runs last, after the start frame; the default waits one frame and ends.
  virtual engine::Routine OnSyncLastCallRoutine();

  // OnSyncAfterStart, then the last-call routine when the object is active in the hierarchy.
  // A throwing OnSyncAfterStart is logged (see GuardSyncCall) and the routine still starts.
  void OnSyncStartInternal();

 protected:
  std::shared_ptr<SignalBus> _signalBus;                // In: the scene's bus
  engine::Handle<SceneProgression> _sceneProgression;  // In: none when the scene has none
};

}  // namespace framework
