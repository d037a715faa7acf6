#pragma once
// Device services that record what the game asked of them, for tests (no SDL, no browser).
#include <string>
#include <vector>

#include "engine/device.h"

namespace testing_support {

class RecordingHaptics final : public engine::IHaptics {
 public:
  void LightImpact() override { ++pulses; }
  int pulses = 0;
};

// Refuses what the real browser refuses (anything but http and https), so tests see the same
// answers; every request is kept, opened or not.
class RecordingBrowser final : public engine::IBrowser {
 public:
  bool OpenUrl(const std::string& url) override {
    requested.push_back(url);
    if (!engine::IsWebAddress(url)) return false;
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> requested;
  std::vector<std::string> opened;
};

}  // namespace testing_support
