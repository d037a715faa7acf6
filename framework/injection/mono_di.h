#pragma once
// The scene's injection container, a plain component on the services object. It collects the
// injectables on its first lookup, fills and subscribes every InjectedMono at its creation, and
// runs the ordered start calls at its own first-frame hook.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "framework/injection/general_installer.h"

namespace framework {

class InjectedMono;
class SignalBus;

class MonoDI final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "MonoDI";
  MonoDI();
  ~MonoDI() override;

  // The current container: the stored one while it lives, else the first active MonoDI of the
  // active scene, initialised on the spot. None when the scene has no container.
  static MonoDI* Instance();
  // The stored container if it is alive, without searching (for teardown paths).
  static MonoDI* Existing();

  // Fills, subscribes, then queues the component (before the first frame) or starts it at once.
  void FixDependencies(InjectedMono& injectedMono);
  // The component's handlers leave the bus.
  void ClearObject(InjectedMono& injectedMono);
  // Every subscription of the bus goes.
  void ClearAll();

  // First-frame hook: OnSyncStart of every queued component, then OnSyncStartInternal of each.
  void Start() override;

  const std::vector<Injectable>& ToInject() const { return _toInject; }
  SignalBus& Signal() const { return *_signal; }
  bool WasStart() const { return _wasStart; }

 private:
  void Init();

  static engine::Handle<MonoDI> _instance;

  std::vector<Injectable> _toInject;
  GeneralInstaller _generalInstaller;
  std::vector<engine::Handle<InjectedMono>> _injectOnStart;
  bool _wasStart = false;
  std::shared_ptr<SignalBus> _signal;
};

}  // namespace framework
