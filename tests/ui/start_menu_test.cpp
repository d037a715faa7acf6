// The tap-to-start menu: shown a frame after the start, one tap announces the level once.
#include <gtest/gtest.h>

#include "tests/ui/level_ui_fixture.h"
#include "ui/start_menu.h"

using ui::StartMenu;

namespace ui_test {
namespace {

// Counts each OnStartLevel signal it receives, so a test can tell no start, one start and a
// repeated start apart.
class StartCounter final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "UiTestStartCounter";
  void OnStart(StartMenu::OnStartLevel) { ++starts; }
  int starts = 0;
};

class StartMenuTest : public LevelUiTest {
 protected:
  void Load(bool isTap = true) {
    // An empty override list leaves the prefab as authored. The other form addresses the prefab's
    // root object, ".", and switches IsTap off on its StartMenu.
    LoadLevel("[" + Prefab("ui_start_menu", isTap ? "[]" : R"([{"object":".","components":[
        {"type":"StartMenu","settings":{"IsTap":false}}]}])") + "]");
    // Comes after LoadLevel, so the counter is made in the scene that holds the menu, and it is
    // subscribed before the test body runs a frame.
    counter = Scene().CreateObject("Counter")->AddComponent<StartCounter>();
    Bus().Sub(engine::Handle<StartCounter>(counter), &StartCounter::OnStart);
  }
  StartCounter* counter = nullptr;
};

TEST_F(StartMenuTest, ViewShowsOneFrameAfterTheStartAndOneTapStartsTheLevelOnce) {
  Load();
  EXPECT_FALSE(Shown("/Canvas/StartMenu/View"));
  Frames(1);
  EXPECT_FALSE(Shown("/Canvas/StartMenu/View"));
  Frames(1);
  EXPECT_TRUE(Shown("/Canvas/StartMenu/View"));

  engine->GetInput().QueueButton(0, true, Vec2(300, 500));
  Frames(2);
  EXPECT_EQ(counter->starts, 0) << "a press alone does not start; the release does";
  engine->GetInput().QueueButton(0, false, Vec2(300, 500));
  Frames(1);
  EXPECT_EQ(counter->starts, 1);
  // Both objects' own flags are read: the view must be switched off itself, not just hidden by its
  // parent.
  EXPECT_FALSE(Object("/Canvas/StartMenu/View").ActiveSelf());
  EXPECT_FALSE(Object("/Canvas/StartMenu").ActiveSelf());

  Tap(Vec2(300, 500));
  Frames(2);
  EXPECT_EQ(counter->starts, 1) << "the menu does not come back";
}

TEST_F(StartMenuTest, WithoutTapOnlyADirectClickStarts) {
  Load(/*isTap=*/false);
  Frames(2);
  Tap(Vec2(540, 960));
  EXPECT_EQ(counter->starts, 0);
  EXPECT_TRUE(Shown("/Canvas/StartMenu/View"));

  // No frame runs between the click and the checks, so the signal must be delivered and the menu
  // hidden inside OnClick.
  Get<StartMenu>("/Canvas/StartMenu").OnClick();
  EXPECT_EQ(counter->starts, 1) << "the start does not wait for the squash";
  EXPECT_FALSE(Shown("/Canvas/StartMenu"));
}

// A button wired to OnClick pressed after the level already started (a tap on the screen, then
// the button) starts nothing more and asks the hidden menu for no routine.
TEST_F(StartMenuTest, ASecondClickAfterTheStartDoesNothing) {
  Load();
  Frames(2);
  engine::LogCapture log;
  Tap(Vec2(300, 500));
  ASSERT_EQ(counter->starts, 1);
  Get<StartMenu>("/Canvas/StartMenu").OnClick();
  EXPECT_EQ(counter->starts, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(StartMenuTest, PrefabInstantiatesCleanly) {
  LoadLevel("[]");
  Frames(1);
  ExpectPrefabInstantiatesCleanly("ui_start_menu");
}

}  // namespace
}  // namespace ui_test
