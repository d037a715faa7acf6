/*
 * Gives one light impact if haptics are on and the device has them, otherwise nothing.
 */
#include "ui/haptic_handler.h"

#include "engine/device.h"
#include "engine/engine.h"
#include "ui/settings_handler.h"

namespace ui {

void HapticHandler::SmallHaptic() {
  if (!SettingsHandler::IsHaptic()) return;
  if (const auto& haptics = engine::Engine::Current().GetDevices().haptics) haptics->LightImpact();
}

}  // namespace ui
