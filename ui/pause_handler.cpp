/*
 * Keeps the pause as a bit mask of reasons and turns changes of that mask into clock changes. Hold
 * and Release only work out the new mask; Apply compares it with the old one, saves or restores
 * the time scale, and refreshes the view from the button's bit.
 */
#include "ui/pause_handler.h"

#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/value_codec.h"

namespace ui {

void PauseHandler::Describe(engine::ClassBuilder<PauseHandler>& c) {
  c.Setting("_view", &PauseHandler::_view);
  c.Method("OnPauseButton", &PauseHandler::OnPauseButton);
  c.Method("Resume", &PauseHandler::Resume);
}

void PauseHandler::Awake() {
  if (engine::SceneObject* view = _view.Get()) view->SetActive(false);
}

void PauseHandler::OnDisable() {
  // Only the clock: the objects may be going with the scene.
  if (_reasons != 0) GetEngine().GetTime().timeScale = _scaleBefore;
  // With the mask cleared, a Release that comes later finds 0 and leaves the clock alone.
  _reasons = 0;
}

void PauseHandler::OnPauseButton() {
  if (IsHeld(kButton)) Release(kButton);
  else Hold(kButton);
}

void PauseHandler::Resume() { Release(kButton); }

void PauseHandler::Hold(Reason reason) { Apply(_reasons | reason); }
void PauseHandler::Release(Reason reason) { Apply(_reasons & ~reason); }

void PauseHandler::Apply(uint8_t reasons) {
  engine::Time& time = GetEngine().GetTime();
  // Saves only on the step from 0 to some reason: going from 1 to 3 must not overwrite the saved
  // scale with the 0 set here.
  if (_reasons == 0 && reasons != 0) {
    _scaleBefore = time.timeScale;
    time.timeScale = 0;
  } else if (_reasons != 0 && reasons == 0) {
    time.timeScale = _scaleBefore;
  }
  _reasons = reasons;
  if (engine::SceneObject* view = _view.Get()) view->SetActive((_reasons & kButton) != 0);
}

PauseHandler* PauseHandler::Find(engine::Engine& engine) {
  return engine.HasScene() ? engine.GetActiveScene().FindFirst<PauseHandler>() : nullptr;
}

}  // namespace ui
