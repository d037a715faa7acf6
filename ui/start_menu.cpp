/*
 * Takes the menu from its delayed appearance to the level's start. Update and wired buttons both
 * lead to OnClick, which lets the first call through and runs TapRoutine; that begins the squash
 * and calls StartLevel without waiting for it. StartLevel fires the signal first, then hides the
 * view and switches off the menu's own object.
 */
#include "ui/start_menu.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/tween/tweens.h"
#include "engine/value_codec.h"
#include "framework/injection/signal_bus.h"

namespace ui {

using framework::InjectedMono;

namespace {
// A short squash and back on the tapped object.
constexpr float kSquashSeconds = 0.08f;
const engine::Vec3 kSquash{1.12f, 0.88f, 1.0f};
}  // namespace

void StartMenu::Describe(engine::ClassBuilder<StartMenu>& c) {
  c.Base<InjectedMono>();
  c.Setting("_view", &StartMenu::_view);
  c.Setting("IsTap", &StartMenu::IsTap);
  c.Setting("_squashObject", &StartMenu::_squashObject);
  c.Method("OnClick", &StartMenu::OnClick);
  c.Fires<OnStartLevel>();
}

void StartMenu::Start() { StartRoutine(ShowView()); }

engine::Routine StartMenu::ShowView() {
  co_await engine::NextFrame();
  if (engine::SceneObject* view = _view.Get()) view->SetActive(true);
}

void StartMenu::Update() {
  if (IsTap && GetEngine().GetInput().GetMouseButtonUp(0)) OnClick();
}

void StartMenu::OnClick() {
  // A second start (a button wired to this after a tap already started the level) does nothing.
  if (_started) return;
  // Set before the routine starts, so an OnClick made while the signal is being handled already
  // returns above.
  _started = true;
  StartRoutine(TapRoutine([this] { StartLevel(); }));
}

engine::Routine StartMenu::TapRoutine(std::function<void()> onStart) {
  if (engine::Transform* squash = _squashObject.Get()) {
    const engine::Vec3 scale = squash->LocalScale();
    // Two yoyo loops go out and back, 0.16 seconds in all: a scale of 1 goes to 1.12 by 0.88 and
    // returns.
    engine::Tweens::Scale(*squash, scale * kSquash, kSquashSeconds).SetLoops(2, engine::LoopType::Yoyo);
  }
  onStart();
  co_return;
}

void StartMenu::StartLevel() {
  if (_signalBus) {
    _signalBus->Fire(OnStartLevel{});
  } else {
    // Without a bus the menu still hides; only the announcement is lost.
    engine::Log::ErrorF("StartMenu on '{}' has no signal bus; the level start is not announced", Name());
  }
  if (engine::SceneObject* view = _view.Get()) view->SetActive(false);
  GetSceneObject().SetActive(false);
}

}  // namespace ui
