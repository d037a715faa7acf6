// The level progress panel and its bar, and the counter shell.
#include <gtest/gtest.h>

#include "tests/ui/level_ui_fixture.h"
#include "ui/counter_animation_with_step.h"
#include "ui/ui_progress_view.h"
#include "ui/ui_progress_view_bar.h"

using ui::CounterAnimationWithStep;
using ui::UiProgressData;
using ui::UiProgressView;
using ui::UiProgressViewBar;

// Delivers data to the view the way a game's progress source would; the view befriends it by
// this name in its own namespace.
namespace ui {
class UiProgressViewProbe {
 public:
  // Goes straight to the view's handler, without the signal bus, so only the view's own work is
  // tested.
  static void Deliver(UiProgressView& view, UiProgressData data) { view.SignalOnEvent(data); }
};
}  // namespace ui
using ui::UiProgressViewProbe;

namespace ui_test {
namespace {

constexpr const char* kFill = "/Canvas/Progress/Panel/Track/Fill";

class ProgressTest : public LevelUiTest {
 protected:
  void Load() {
    LoadLevel("[" + Prefab("ui_progress") + "]");
    Frames(1);
  }
  void Deliver(bool shown, float proc, int current, int next) {
    UiProgressViewProbe::Deliver(Get<UiProgressView>("/Canvas/Progress"), UiProgressData{shown, proc, current, next});
  }
  // The cast holds only while Fill has a RectTransform; static_cast would not notice another
  // transform type.
  float FillWidth() { return static_cast<engine::RectTransform&>(Object(kFill).GetTransform()).GetRect().width; }
};

struct WidthCase {
  float proc;
  float width;
};

class ProgressWidthTest : public ProgressTest, public testing::WithParamInterface<WidthCase> {};

TEST_P(ProgressWidthTest, TheBarIsTheFullWidthTimesTheFractionUnclamped) {
  Load();
  // The expected widths are fractions of 400, so the test stops here if the prefab's bar has
  // another length. With it, 0.25 gives 100, 1.2 overshoots to 480 and -0.5 gives -200, with no
  // clamping at either end.
  ASSERT_FLOAT_EQ(Get<UiProgressViewBar>("/Canvas/Progress").TotalBarLength(), 400.0f);
  auto& fill = static_cast<engine::RectTransform&>(Object(kFill).GetTransform());
  // Kept from before the delivery to show that only the width changes.
  const float height = fill.SizeDelta().y;
  Deliver(true, GetParam().proc, 3, 4);
  EXPECT_FLOAT_EQ(FillWidth(), GetParam().width);
  EXPECT_FLOAT_EQ(fill.SizeDelta().y, height);
}

INSTANTIATE_TEST_SUITE_P(Fractions, ProgressWidthTest,
                         testing::Values(WidthCase{0.25f, 100.0f}, WidthCase{1.2f, 480.0f}, WidthCase{0.0f, 0.0f},
                                         WidthCase{-0.5f, -200.0f}));

TEST_F(ProgressTest, ThePanelFollowsTheDataAndIsUpdatedWhileHidden) {
  Load();
  EXPECT_FALSE(Shown("/Canvas/Progress/Panel"));
  Deliver(true, 0.5f, 3, 4);
  EXPECT_TRUE(Shown("/Canvas/Progress/Panel"));
  EXPECT_EQ(TextOf("/Canvas/Progress/Panel/Current"), "3");
  EXPECT_EQ(TextOf("/Canvas/Progress/Panel/Next"), "4");

  // Hidden data still has to reach the bar and the labels: 0.75 of 400 is 300, and the texts move
  // on to 7 and 8 while the panel is not visible.
  Deliver(false, 0.75f, 7, 8);
  EXPECT_FALSE(Shown("/Canvas/Progress/Panel"));
  EXPECT_FLOAT_EQ(FillWidth(), 300.0f);
  EXPECT_EQ(TextOf("/Canvas/Progress/Panel/Current"), "7");
  EXPECT_EQ(TextOf("/Canvas/Progress/Panel/Next"), "8");
}

TEST_F(LevelUiTest, CounterShellKeepsItsStepAndDoesNotCount) {
  LoadLevel(R"([{"name":"Label","components":[{"type":"Text","settings":{"text":"5"}}]}])");
  auto& label = Get<engine::Text>("/Canvas/Label");
  CounterAnimationWithStep counter(5, 50, 3, label);
  // The step leaves everything as constructed: the third argument, 3, is what Time returns, and
  // the label keeps the text it was loaded with, neither 50 nor anything on the way.
  counter.UpdateStep();
  EXPECT_EQ(counter.Time(), 3);
  EXPECT_EQ(counter.StartValue(), 5);
  EXPECT_EQ(counter.EndValue(), 50);
  EXPECT_EQ(label.GetText(), "5");
}

TEST_F(LevelUiTest, ProgressPrefabInstantiatesCleanly) {
  LoadLevel("[]");
  Frames(1);
  ExpectPrefabInstantiatesCleanly("ui_progress");
}

}  // namespace
}  // namespace ui_test
