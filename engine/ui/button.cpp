/*
 * Registers the button's settings and Click by name, and lets Click reach onClick only while
 * IsInteractable holds.
 */
#include "engine/ui/button.h"

#include "engine/registry.h"
#include "engine/value_codec.h"

namespace engine {

void Button::Describe(ClassBuilder<Button>& c) {
  c.Setting("interactable", &Button::interactable);
  c.Setting("onClick", &Button::onClick);
  c.Method("Click", &Button::Click);
}

void Button::Click() {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
