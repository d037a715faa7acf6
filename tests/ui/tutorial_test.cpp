// The tap tutorial: shown at once, animated half a second after the last start, placed by its
// position signal whether shown or not.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "tests/ui/level_ui_fixture.h"
#include "ui/click_tutoral_ui.h"

using ui::ClickTutoralUi;

namespace ui_test {
namespace {

using Show = ClickTutoralUi::ClickTutorialSignal;
using Place = ClickTutoralUi::ClickTutorialAnchorPositionSignal;

constexpr const char* kOverlay = "/Canvas/Tutorial/Overlay";
constexpr const char* kHand = "/Canvas/Tutorial/Overlay/Hand";

class TutorialTest : public LevelUiTest {
 protected:
  void Load() {
    LoadLevel("[" + Prefab("ui_tutorial") + "]");
    Frames(1);
  }
  void Start() { Bus().Fire(Show{{}, true}); }
  void Stop() { Bus().Fire(Show{{}, false}); }
  engine::Animator& HandAnimator() { return Get<engine::Animator>(kHand); }
  // Whether the animation is switched on: its object (its own flag: it sits under the overlay)
  // and the animator. The two must always agree.
  bool Animating() {
    const bool objectOn = Object(kHand).ActiveSelf();
    EXPECT_EQ(HandAnimator().Enabled(), objectOn) << "the animator and its object disagree";
    return objectOn;
  }
  engine::Vec2 OverlayPosition() {
    return static_cast<engine::RectTransform&>(Object(kOverlay).GetTransform()).AnchoredPosition();
  }
};

TEST_F(TutorialTest, ShownAtOnceAndAnimatedHalfASecondLater) {
  Load();
  EXPECT_FALSE(Shown(kOverlay));
  Start();
  EXPECT_TRUE(Shown(kOverlay));
  EXPECT_FALSE(Animating());
  Seconds(0.45f);
  EXPECT_FALSE(Animating());
  Seconds(0.05f);
  EXPECT_TRUE(Animating());
  Stop();
  EXPECT_FALSE(Shown(kOverlay));
  EXPECT_FALSE(Animating());
}

TEST_F(TutorialTest, ASecondStartBeginsTheWaitAgain) {
  Load();
  Start();
  Seconds(0.3f);
  Start();
  Seconds(0.35f);  // 0.65 s after the first start, 0.35 s after the second
  EXPECT_FALSE(Animating());
  Seconds(0.15f);
  EXPECT_TRUE(Animating());
}

TEST_F(TutorialTest, StartsLessThanHalfASecondApartKeepTheAnimationOff) {
  Load();
  for (int i = 0; i < 6; ++i) {
    Start();
    Seconds(0.4f);
    EXPECT_FALSE(Animating()) << "start " << i;
  }
}

TEST_F(TutorialTest, AStopDuringTheWaitLeavesItPendingWhileTheOverlayStaysHidden) {
  Load();
  Start();
  Seconds(0.2f);
  Stop();
  Seconds(0.4f);
  EXPECT_TRUE(Animating()) << "the pending wait still switches the animation on";
  EXPECT_FALSE(Shown(kOverlay));
}

TEST_F(TutorialTest, APositionSignalPlacesTheOverlayShownOrHidden) {
  Load();
  Bus().Fire(Place{{}, false, engine::Vec3(120, -340, 7)});
  EXPECT_FALSE(Shown(kOverlay));
  EXPECT_EQ(OverlayPosition(), engine::Vec2(120, -340));
  Start();
  EXPECT_TRUE(Shown(kOverlay));
  EXPECT_EQ(OverlayPosition(), engine::Vec2(120, -340)) << "a plain start shows it where it was placed";

  Bus().Fire(Place{{}, true, engine::Vec3(-10, 20, 0)});
  EXPECT_TRUE(Shown(kOverlay));
  EXPECT_EQ(OverlayPosition(), engine::Vec2(-10, 20));
  Seconds(0.5f);
  EXPECT_TRUE(Animating());
}

TEST_F(TutorialTest, TheTapAnimationPlaysOnlyWhileSwitchedOn) {
  Load();
  Start();
  Seconds(0.5f);
  ASSERT_TRUE(Animating());
  Seconds(1.3f);  // two passes of the prefab's 0.6 s tap
  const int passes = HandAnimator().TransitionCount();
  EXPECT_GE(passes, 2);
  Stop();
  Seconds(1.3f);
  EXPECT_EQ(HandAnimator().TransitionCount(), passes);
}

TEST_F(LevelUiTest, TutorialPrefabInstantiatesCleanly) {
  LoadLevel("[]");
  Frames(1);
  ExpectPrefabInstantiatesCleanly("ui_tutorial");
}

}  // namespace
}  // namespace ui_test
