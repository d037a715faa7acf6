#pragma once
// The game's entry point for showing an ad. The provider is installed by the first AdsSystem of
// the process and shared by every later one.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/component.h"
#include "services/i_ads_provider.h"

namespace services {

class AdsSystem : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "AdsSystem";

  void Awake() override;

  bool IsAvailable() const;
  // Replaces the previous call's routine, if still running; onFinish may be empty.
  void ShowAds(std::function<void(bool)> onFinish);

  static IAdsProvider* Provider() { return _adsProvider.get(); }
  // Drops the installed provider, so the next AdsSystem installs one again (tests, shutdown).
  static void ResetProvider() { _adsProvider.reset(); }

 protected:
  // Installs the provider; a subclass overrides it to install a real ad network.
  virtual void Init();
  static void InstallProvider(std::shared_ptr<IAdsProvider> provider);

 private:
  engine::Routine ShowRoutine(std::function<void(bool)> onFinish);

  static inline std::shared_ptr<IAdsProvider> _adsProvider;
  engine::RoutineHandle _current;
};

}  // namespace services
