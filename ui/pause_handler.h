#pragma once
// Pausing the game: the HUD's pause button, and the settings panel while it is open. Each holds
// the pause for its own reason; the game stands still (time scale 0) while any reason holds it
// and goes on from where it stood when the last one lets go. The button's pause shows its view
// ("Paused"), whose tap resumes.
#include <cstdint>
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_object.h"

namespace ui {

class PauseHandler final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "PauseHandler";
  static void Describe(engine::ClassBuilder<PauseHandler>& c);

  enum Reason : uint8_t { kButton = 1, kSettings = 2 };

  void Awake() override;
  // Whatever holds the pause, a scene that goes (or this object hidden) leaves the game running.
  void OnDisable() override;

  // Buttons wired in the scene: the HUD's pause button (a toggle) and the paused view's tap.
  void OnPauseButton();
  void Resume();

  void Hold(Reason reason);
  void Release(Reason reason);
  bool IsPaused() const { return _reasons != 0; }
  bool IsHeld(Reason reason) const { return (_reasons & reason) != 0; }

  // The scene's pause handler, or nullptr when it has none.
  static PauseHandler* Find(engine::Engine& engine);

 private:
  void Apply(uint8_t reasons);

  engine::Handle<engine::SceneObject> _view;  // shown while the button holds the pause
  uint8_t _reasons = 0;
  float _scaleBefore = 1;
};

}  // namespace ui
