#include "services/ads_system.h"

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
  StopRoutine(_current);
  _current = StartRoutine(ShowRoutine(std::move(onFinish)));
}

engine::Routine AdsSystem::ShowRoutine(std::function<void(bool)> onFinish) {
  if (IsAvailable()) {
    // The provider may answer later; the wrapper owns its own copy of the callback, so it stays
    // valid after this routine and this component are gone.
    _adsProvider->ShowAds([onFinish](bool watched) {
      if (onFinish) onFinish(watched);
    });
  } else if (onFinish) {
    onFinish(false);
  }
  co_return;
}
