#pragma once
// Device services the game calls, behind interfaces that platform/ implements and tests replace,
// and the sound mixer that plays on one of them.
#include <memory>
#include <string>

#include "engine/audio/audio.h"

namespace engine {

// The outside SDKs (engine/sdk/outside_sdks.h): only the code that reports to one includes them,
// and with them the JSON library their calls take.
struct OutsideSdks;

class IBrowser {
 public:
  virtual ~IBrowser() = default;
  // Opens the address in the user's browser. Only http and https addresses; never a shell.
  virtual bool OpenUrl(const std::string& url) = 0;
};

class IHaptics {
 public:
  virtual ~IHaptics() = default;
  // A short, light pulse; nothing when the device has no haptics.
  virtual void LightImpact() = 0;
};

// What a headless run uses: records nothing, opens nothing.
class NullBrowser final : public IBrowser {
 public:
  bool OpenUrl(const std::string&) override { return false; }
};
class NullHaptics final : public IHaptics {
 public:
  void LightImpact() override {}
};

// True for an absolute http or https address without spaces or control characters.
bool IsWebAddress(const std::string& url);

// The do-nothing forms of the outside SDKs, for an engine that nothing else was installed in.
std::shared_ptr<OutsideSdks> MakeNullSdks();

struct Devices {
  std::shared_ptr<IBrowser> browser = std::make_shared<NullBrowser>();
  std::shared_ptr<IHaptics> haptics = std::make_shared<NullHaptics>();
  // Silent until an output and the sounds are installed (Audio::Install).
  std::shared_ptr<Audio> audio = std::make_shared<Audio>();
  std::shared_ptr<OutsideSdks> sdks = MakeNullSdks();  // never null
};

}  // namespace engine
