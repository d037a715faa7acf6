#include "framework/injection/mono_di.h"

#include "engine/engine.h"
#include "engine/scene.h"
#include "framework/injection/injectables.h"
#include "framework/injection/injected_mono.h"
#include "framework/injection/signal_bus.h"

namespace framework {

engine::Handle<MonoDI> MonoDI::_instance;

MonoDI::MonoDI() : _signal(std::make_shared<SignalBus>()) {}
MonoDI::~MonoDI() = default;

MonoDI* MonoDI::Instance() {
  if (MonoDI* alive = _instance.Get()) return alive;
  _instance = nullptr;
  engine::Engine* e = engine::Engine::CurrentOrNull();
  if (!e || !e->HasScene() || e->GetActiveScene().unloading) return nullptr;
  MonoDI* found = e->GetActiveScene().FindFirst<MonoDI>(false);
  if (!found) return nullptr;
  _instance = found;
  found->Init();
  return found;
}

MonoDI* MonoDI::Existing() { return _instance.Get(); }

void MonoDI::Init() { _toInject = CollectInjectables(GetSceneObject(), _signal, true); }

void MonoDI::FixDependencies(InjectedMono& injectedMono) {
  _generalInstaller.Inject(injectedMono, _toInject);
  _generalInstaller.SubscribeSignals(*_signal, injectedMono);
  if (!_wasStart) {
    _injectOnStart.emplace_back(&injectedMono);
    return;
  }
  GuardSyncCall(injectedMono, "OnSyncStart", &InjectedMono::OnSyncStart);
  injectedMono.OnSyncStartInternal();
}

void MonoDI::ClearObject(InjectedMono& injectedMono) { _generalInstaller.UnSubscribeSignals(*_signal, injectedMono); }

void MonoDI::ClearAll() { _signal->Clear(); }

void MonoDI::Start() {
  // The queue is taken and the container counts as started before the passes: a component
  // created by a start call is then started at once, inside its own creation hook, and never
  // joins the list being walked. Components destroyed while queued are skipped.
  std::vector<engine::Handle<InjectedMono>> queued = std::move(_injectOnStart);
  _injectOnStart.clear();
  _wasStart = true;
  // Each call is guarded on its own: one component that throws must not keep the rest from starting.
  for (const auto& c : queued)
    if (InjectedMono* m = c.Get()) GuardSyncCall(*m, "OnSyncStart", &InjectedMono::OnSyncStart);
  for (const auto& c : queued)
    if (InjectedMono* m = c.Get()) m->OnSyncStartInternal();
}

}  // namespace framework
