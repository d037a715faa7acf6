/*
 * Draws one label per frame from a component's GUI hook and reads back the engine's label list.
 * The counter in the text tells frames apart: a list that piled up would hold two entries after
 * the second frame, and a stale one would still say "frame 1". Disabling the component must leave
 * the list empty.
 */
#include <gtest/gtest.h>

#include "engine/gui/gui.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "tests/support/test_support.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class Overlay : public Component {
 public:
  static constexpr std::string_view TypeName = "GuiTestOverlay";
  int frame = 0;
  void OnGUI() override {
    ++frame;
    Gui::Label(Rect{0, 0, 540, 19}, "frame " + std::to_string(frame), GuiStyle{19, Color{0, 0, 0.5f, 1}, TextAnchor::UpperLeft});
  }
};

class GuiTest : public EngineTest {};

TEST_F(GuiTest, TheDrawListHoldsExactlyTheLabelsOfTheLastFrame) {
  engine->NewEmptyScene();
  auto* overlay = Scene().CreateObject("Fps")->AddComponent<Overlay>();
  GuiSystem& gui = *GuiSystem::Of(*engine);
  Frames(1);
  ASSERT_EQ(gui.Labels().size(), 1u);
  EXPECT_EQ(gui.Labels()[0].text, "frame 1");
  EXPECT_EQ(gui.Labels()[0].rect, (Rect{0, 0, 540, 19}));
  EXPECT_EQ(gui.Labels()[0].style.fontSize, 19);
  EXPECT_EQ(gui.Labels()[0].style.color, (Color{0, 0, 0.5f, 1}));
  Frames(1);
  ASSERT_EQ(gui.Labels().size(), 1u);
  EXPECT_EQ(gui.Labels()[0].text, "frame 2");
  // Without its hook nothing draws, so an old label would show here.
  overlay->SetEnabled(false);
  Frames(1);
  EXPECT_TRUE(gui.Labels().empty());
}

}  // namespace
