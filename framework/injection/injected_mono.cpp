/*
 * Ties a component's life to the scene's container: waking hands it over for injection and
 * subscription, and destruction takes its handlers off the bus. The start calls come back from the
 * container, either later from its queue or during waking if it has already started.
 */
#include "framework/injection/injected_mono.h"

#include <exception>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/value_codec.h"
#include "framework/injection/marks.h"
#include "framework/injection/mono_di.h"
#include "framework/injection/signal_bus.h"

namespace framework {

// Pure virtual in the header, yet it needs this body because every subclass destructor calls it.
InjectedMono::~InjectedMono() = default;

void InjectedMono::Describe(engine::ClassBuilder<InjectedMono>& c) {
  c.Field("_signalBus", &InjectedMono::_signalBus, marks::In);
  c.ForwardField("_sceneProgression", &InjectedMono::_sceneProgression, marks::In);
}

void InjectedMono::Awake() {
  if (!Descriptor().IsA(engine::Registry::Of<InjectedMono>())) {
    // Without the base in its descriptor the class's inherited fields would go unseen.
    engine::Log::ErrorF("{} derives from InjectedMono but its Describe does not call c.Base<...>() up to it",
                        Descriptor().name);
  }
  MonoDI* container = MonoDI::Instance();
  if (!container) {
    engine::Log::ErrorF(
        "NullReferenceException: no MonoDI in the scene; {} on '{}' gets no injection, subscriptions or start calls",
        Descriptor().name, Name());
    return;
  }
  // Once the container has started, both start calls run inside this call, before Awake returns.
  container->FixDependencies(*this);
}

void InjectedMono::OnDestroy() {
  // At unload the scene is going: only a container still alive is asked, none is searched for.
  MonoDI* container = GetScene().unloading ? MonoDI::Existing() : MonoDI::Instance();
  if (container) container->ClearObject(*this);
}

engine::Routine InjectedMono::OnSyncLastCallRoutine() { co_await engine::NextFrame(); }

// Calling through the member pointer still dispatches virtually, so passing
// &InjectedMono::OnSyncStart reaches the subclass's override.
void GuardSyncCall(InjectedMono& mono, const char* call, void (InjectedMono::*fn)()) {
  try {
    (mono.*fn)();
  } catch (const std::exception& e) {
    engine::Log::ErrorF("{} of {} on '{}' failed: {}", call, mono.Descriptor().name, mono.Name(), e.what());
  } catch (...) {
    engine::Log::ErrorF("{} of {} on '{}' failed", call, mono.Descriptor().name, mono.Name());
  }
}

void InjectedMono::OnSyncStartInternal() {
  GuardSyncCall(*this, "OnSyncAfterStart", &InjectedMono::OnSyncAfterStart);
  // Checked after OnSyncAfterStart, so a component that deactivates its object there gets no
  // last-call routine.
  if (GetSceneObject().ActiveInHierarchy()) StartRoutine(OnSyncLastCallRoutine());
}

}  // namespace framework
