#pragma once
// The device services of a desktop run: SDL's haptic rumble as the light pulse, the system's
// browser for web addresses, and the player's data folder.
#include <SDL2/SDL.h>

#include <filesystem>
#include <functional>

#include "engine/device.h"
#include "engine/engine.h"

namespace platform {

// A short, light rumble on the first haptic device, when there is one.
class SdlHaptics final : public engine::IHaptics {
 public:
  static constexpr float kStrength = 0.25f;
  static constexpr Uint32 kMilliseconds = 20;

  SdlHaptics();
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  void LightImpact() override;
  bool HasDevice() const { return _haptic != nullptr; }

 private:
  bool _subsystem = false;
  SDL_Haptic* _haptic = nullptr;
};

// Opens web addresses through SDL (which starts the desktop's opener directly, not through a
// shell); anything but an absolute http or https address is refused with a warning.
class SdlBrowser final : public engine::IBrowser {
 public:
  // The opener returns 0 on success, as SDL_OpenURL does; tests pass their own.
  using Opener = std::function<int(const char* url)>;
  explicit SdlBrowser(Opener opener = &SDL_OpenURL) : _open(std::move(opener)) {}
  bool OpenUrl(const std::string& url) override;

 private:
  Opener _open;
};

// SDL's haptics and browser on the engine's devices.
void InstallPlatformDevices(engine::Engine& engine);

// The player's own data folder (SDL's preference path, $XDG_DATA_HOME/fortune-run on Linux);
// empty when the system has none.
std::filesystem::path PlayerDataDir();

}  // namespace platform
