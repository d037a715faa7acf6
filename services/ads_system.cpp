#include "services/ads_system.h"

#include <exception>
#include <utility>

#include "engine/log.h"
#include "engine/scene_object.h"

namespace services {

void AdsSystem::Awake() {
  if (!_adsProvider) Init();
}

void AdsSystem::Init() { InstallProvider(std::make_shared<FakeAdsProvider>()); }

void AdsSystem::InstallProvider(std::shared_ptr<IAdsProvider> provider) {
  _adsProvider = std::move(provider);
  if (_adsProvider) _adsProvider->Init();
}

bool AdsSystem::IsAvailable() const { return _adsProvider && _adsProvider->IsAvailable(); }

void AdsSystem::ShowAds(std::function<void(bool)> onFinish) {
  // The caller hears exactly once: a provider that answers twice is heard the first time, and
  // one that throws before answering counts as an ad not watched.
  auto pending = std::make_shared<std::function<void(bool)>>(std::move(onFinish));
  auto once = [pending](bool watched) {
    if (auto f = std::exchange(*pending, nullptr)) f(watched);
  };
  StopRoutine(_current);
  if (!GetSceneObject().ActiveInHierarchy()) {
    // An inactive object runs no routine: no ad is shown, and the caller is told so.
    engine::Log::WarningF("AdsSystem on '{}': the object is inactive; no ad is shown", Name());
    once(false);
    return;
  }
  _current = StartRoutine(ShowRoutine(once));
}

engine::Routine AdsSystem::ShowRoutine(std::function<void(bool)> onFinish) {
  if (IsAvailable()) {
    // The provider may answer later; the callback owns its state, so it stays valid after this
    // routine and this component are gone.
    try {
      _adsProvider->ShowAds(onFinish);
    } catch (const std::exception& e) {
      engine::Log::ErrorF("AdsSystem on '{}': the ad provider failed: {}", Name(), e.what());
      onFinish(false);
    } catch (...) {
      engine::Log::ErrorF("AdsSystem on '{}': the ad provider failed", Name());
      onFinish(false);
    }
  } else {
    onFinish(false);
  }
  co_return;
}

}  // namespace services
