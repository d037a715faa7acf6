/*
 * Connects the engine's haptics and browser services to SDL, and finds the player's data folder.
 * Without a usable rumble device the game still runs, and impacts do nothing.
 */
#include "platform/sdl/sdl_devices.h"

#include "engine/device.h"
#include "engine/log.h"

namespace platform {

SdlHaptics::SdlHaptics() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    engine::Log::InfoF("No haptics: {}", SDL_GetError());
    return;
  }
  // Kept apart from _haptic so that the destructor shuts the subsystem down even when no device
  // was opened.
  _subsystem = true;
  if (SDL_NumHaptics() <= 0) return;
  _haptic = SDL_HapticOpen(0);
  if (_haptic && SDL_HapticRumbleInit(_haptic) != 0) {
    SDL_HapticClose(_haptic);
    // Nulled so that LightImpact skips it and the destructor does not close it twice.
    _haptic = nullptr;
  }
}

SdlHaptics::~SdlHaptics() {
  if (_haptic) SDL_HapticClose(_haptic);
  if (_subsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::LightImpact() {
  if (_haptic) SDL_HapticRumblePlay(_haptic, kStrength, kMilliseconds);
}

bool SdlBrowser::OpenUrl(const std::string& url) {
  // Checked before the address reaches the system's opener, which could also take other schemes.
  if (!engine::IsWebAddress(url)) {
    engine::Log::WarningF("Refused to open '{}': only http and https addresses are opened", url);
    return false;
  }
  if (_open(url.c_str()) != 0) {
    engine::Log::WarningF("Could not open {}: {}", url, SDL_GetError());
    return false;
  }
  return true;
}

void InstallPlatformDevices(engine::Engine& engine) {
  engine.GetDevices().browser = std::make_shared<SdlBrowser>();
  engine.GetDevices().haptics = std::make_shared<SdlHaptics>();
}

std::filesystem::path PlayerDataDir() {
  char* path = SDL_GetPrefPath("", "fortune-run");
  if (!path) return {};
  std::filesystem::path out(path);
  // SDL allocated the string, so SDL frees it, after the copy.
  SDL_free(path);
  return out;
}

}  // namespace platform
