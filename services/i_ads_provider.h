#pragma once
// An ad network as AdsSystem sees it. ShowAds calls onFinish once, on the main thread: true when
// the ad was watched to the end.
#include <functional>

namespace services {

class IAdsProvider {
 public:
  virtual ~IAdsProvider() = default;
  virtual void Init() = 0;
  virtual bool IsAvailable() = 0;
  virtual void ShowAds(std::function<void(bool)> onFinish) = 0;
};

// Every ad is there and watched at once: the build has no ad network yet.
class FakeAdsProvider final : public IAdsProvider {
 public:
  void Init() override {}
  bool IsAvailable() override { return true; }
  void ShowAds(std::function<void(bool)> onFinish) override {
    if (onFinish) onFinish(true);
  }
};

}  // namespace services
