#pragma once
// The tap-tutorial overlay (a hand with a tap animation) that game code shows, hides and places
// through two signals. When shown, the overlay is visible at once and its animation starts half
// a second later; a new start within that half second starts the wait again.
#include <string_view>

#include "engine/animation/animator.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "framework/injection/i_signal.h"
#include "framework/injection/injected_mono.h"
#include "runtime/wait_system.h"

namespace ui {

class ClickTutoralUi final : public framework::InjectedMono {
 public:
  struct ClickTutorialSignal : framework::ISignal {
    bool IsActive = false;  // show (true) or hide (false)
  };
  struct ClickTutorialAnchorPositionSignal : framework::ISignal {
    bool IsActive = false;
    engine::Vec3 Position{0};  // x, y: the overlay's anchored position; z unused
  };

  static constexpr std::string_view TypeName = "ClickTutoralUi";
  static void Describe(engine::ClassBuilder<ClickTutoralUi>& c);

  static constexpr float AnimationDelay = 0.5f;

  void OnSyncStart() override;
  void OnTutorialSignal(ClickTutorialSignal obj);
  void OnTutorialPos(ClickTutorialAnchorPositionSignal obj);

 private:
  void StartAnimation();
  // Hides the overlay and the animation; a wait still pending is left to run.
  void StopAnimation();
  void SetAnimationOn(bool on);

  engine::Handle<engine::RectTransform> _view;
  // The tap animation; its object is switched on and off with it.
  engine::Handle<engine::Animator> _animator1;
  engine::Handle<runtime::WaitSystem> _waitSystem;  // In
  engine::RoutineHandle _waitRoutine;
};

}  // namespace ui
