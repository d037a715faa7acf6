// The injection example scene: Example's canvas (found with GetChild) is hidden at the start,
// shown on the level's start and hidden again on its result; the last-call routine logs on the
// two frames after the start frame; GetRigidbody logs the object of its rigid body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/samples/example_scene_fixture.h"
#include "ui/finish_level_handler.h"

using ui::FinishLevelHandler;

namespace samples_test {
namespace {

// Button centres at 1080 x 1920 (canvas centre 540, 960).
const Vec2 kWin(290, 560);
const Vec2 kLose(790, 560);
const Vec2 kAnywhere(540, 1500);

class ResultWatcher final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "SamplesTestResultWatcher";
  void OnFinish(FinishLevelHandler::FinishSignal s) { received.push_back(s); }
  std::vector<FinishLevelHandler::FinishSignal> received;
};

class ExampleTest : public ExampleSceneTest {
 protected:
  void LoadWithWatcher() {
    Load("injection");
    watcher = Scene().CreateObject("Watcher")->AddComponent<ResultWatcher>();
    Bus().Sub(engine::Handle<ResultWatcher>(watcher), &ResultWatcher::OnFinish);
  }
  bool Logged(const std::string& line) {
    for (const std::string& t : log->Texts(engine::LogLevel::Info))
      if (t == line) return true;
    return false;
  }
  ResultWatcher* watcher = nullptr;
};

TEST_F(ExampleTest, StartShowsTheCanvasWithGameLoopAndTheResultHidesItWithWinOrLose) {
  struct Case {
    Vec2 button;
    const char* text;
    bool isWin;
    bool showPoints;
  };
  for (const Case c : {Case{kWin, "Win", true, true}, Case{kLose, "Lose", false, false}}) {
    SCOPED_TRACE(c.text);
    LoadWithWatcher();
    Frames(2);
    EXPECT_FALSE(Shown("/Example/Canvas")) << "hidden by OnSyncStart";
    EXPECT_TRUE(Shown("/Example")) << "the GetChild canvas is beneath, so Example itself stays active";

    Tap(kAnywhere);  // the start menu's tap
    EXPECT_TRUE(Shown("/Example/Canvas"));
    EXPECT_EQ(TextOf("/Example/Canvas/Label"), "Game Loop");

    Tap(c.button);
    EXPECT_FALSE(Shown("/Example/Canvas"));
    EXPECT_EQ(TextOf("/Example/Canvas/Label"), c.text);
    ASSERT_EQ(watcher->received.size(), 1u);
    EXPECT_EQ(watcher->received[0].IsWin, c.isWin);
    EXPECT_EQ(watcher->received[0].AmountOfPoints, 20);
    EXPECT_EQ(watcher->received[0].ShowPoints, c.showPoints);
  }
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u) << Errors();
}

TEST_F(ExampleTest, LastCallRoutineLogsOnTheTwoFramesAfterTheStartFrame) {
  Load("injection");
  Frames(1);  // the start frame: the container runs the start calls and the routine begins
  EXPECT_TRUE(Logged("Crate")) << "GetRigidbody's first frame names its rigid body's object";
  EXPECT_FALSE(Logged("CallFromWaitRoutine1"));
  Frames(1);
  EXPECT_TRUE(Logged("CallFromWaitRoutine1"));
  EXPECT_FALSE(Logged("CallFromWaitRoutine2"));
  Frames(1);
  EXPECT_TRUE(Logged("CallFromWaitRoutine2"));
  Frames(5);
  std::vector<std::string> lines;
  for (const std::string& t : log->Texts(engine::LogLevel::Info))
    if (t.starts_with("CallFromWaitRoutine")) lines.push_back(t);
  EXPECT_EQ(lines, (std::vector<std::string>{"CallFromWaitRoutine1", "CallFromWaitRoutine2"}));
}

}  // namespace
}  // namespace samples_test
