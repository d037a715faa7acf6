#pragma once
// A clickable UI element: the event system calls Click when the primary pointer was pressed and
// released over it (its own raycast-target graphic or one of its children's).
#include "engine/component.h"
#include "engine/ui/event_list.h"

namespace engine {

class Button : public Component {
 public:
  static constexpr std::string_view TypeName = "Button";
  static void Describe(ClassBuilder<Button>& c);

  bool interactable = true;
  EventList onClick;

  bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
  // Runs onClick when the button is interactable (also what a test or a keyboard shortcut calls),
  // after the audio's click sound.
  void Click();
};

}  // namespace engine
