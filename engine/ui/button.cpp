#include "engine/ui/button.h"

#include "engine/device.h"
#include "engine/engine_core.h"
#include "engine/registry.h"
#include "engine/value_codec.h"

namespace engine {

void Button::Describe(ClassBuilder<Button>& c) {
  c.Setting("interactable", &Button::interactable);
  c.Setting("onClick", &Button::onClick);
  c.Method("Click", &Button::Click);
}

void Button::Click() {
  if (!IsInteractable()) return;
  // The click sound first: what the click starts (a new scene, a sound of its own) comes after.
  if (const auto& audio = GetCore().GetDevices().audio) audio->PlayClick();
  onClick.Invoke();
}

}  // namespace engine
