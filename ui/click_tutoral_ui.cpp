#include "ui/click_tutoral_ui.h"

#include "engine/log.h"
#include "engine/value_codec.h"
#include "framework/injection/marks.h"

namespace ui {

using framework::InjectedMono;
namespace marks = framework::marks;
using runtime::WaitCallback;
using runtime::WaitSystem;

void ClickTutoralUi::Describe(engine::ClassBuilder<ClickTutoralUi>& c) {
  c.Base<InjectedMono>();
  c.Setting("_view", &ClickTutoralUi::_view);
  c.Setting("_animator1", &ClickTutoralUi::_animator1);
  c.Field("_waitSystem", &ClickTutoralUi::_waitSystem, marks::In);
  c.Sub("OnTutorialPos", &ClickTutoralUi::OnTutorialPos);
  c.Sub("OnTutorialSignal", &ClickTutoralUi::OnTutorialSignal);
}

void ClickTutoralUi::OnSyncStart() { StopAnimation(); }

void ClickTutoralUi::OnTutorialSignal(ClickTutorialSignal obj) {
  if (obj.IsActive) {
    StartAnimation();
  } else {
    StopAnimation();
  }
}

void ClickTutoralUi::OnTutorialPos(ClickTutorialAnchorPositionSignal obj) {
  // Placed whether shown or hidden, so a later plain start shows it there.
  if (engine::RectTransform* view = _view.Get()) view->SetAnchoredPosition(engine::Vec2(obj.Position.x, obj.Position.y));
  if (obj.IsActive) {
    StartAnimation();
  } else {
    StopAnimation();
  }
}

void ClickTutoralUi::StartAnimation() {
  if (engine::RectTransform* view = _view.Get()) view->GetSceneObject().SetActive(true);
  WaitSystem* wait = _waitSystem.Get();
  if (!wait) {
    engine::Log::ErrorF("ClickTutoralUi on '{}': no WaitSystem in the scene; the animation starts at once", Name());
    SetAnimationOn(true);
    return;
  }
  // A wait still pending from an earlier start begins again; stopping a finished one is nothing.
  if (_waitRoutine) wait->StopRoutine(_waitRoutine);
  _waitRoutine = wait->WaitRoutine(AnimationDelay, WaitCallback::Bound(*this, [this] { SetAnimationOn(true); }));
}

void ClickTutoralUi::StopAnimation() {
  if (engine::RectTransform* view = _view.Get()) view->GetSceneObject().SetActive(false);
  SetAnimationOn(false);
}

void ClickTutoralUi::SetAnimationOn(bool on) {
  engine::Animator* animator = _animator1.Get();
  if (!animator) {
    engine::Log::ErrorF("ClickTutoralUi on '{}' has no _animator1", Name());
    return;
  }
  // Off: the animator, then its object; on: the object, then the animator.
  if (!on) animator->SetEnabled(false);
  animator->GetSceneObject().SetActive(on);
  if (on) animator->SetEnabled(true);
}

}  // namespace ui
