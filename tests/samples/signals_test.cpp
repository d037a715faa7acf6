// The signals example scene: InputSignalSystem fires the direction keys in every frame something
// is held, and PlayerSignalController moves by what it receives.
#include <gtest/gtest.h>

#include <vector>

#include "samples/input_signal_data.h"
#include "tests/samples/example_scene_fixture.h"

using samples::InputSignalData;

namespace samples_test {
namespace {

// Records every InputSignalData fired on the scene's bus.
class InputWatcher final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "SamplesTestInputWatcher";
  void OnInput(InputSignalData data) { received.push_back(data); }
  std::vector<InputSignalData> received;
};

class SignalsTest : public ExampleSceneTest {
 protected:
  // The watcher subscribes before the first frame runs, and that frame passes with nothing held,
  // so its list is still empty when each test starts and the counts below need no offset.
  void SetUp() override {
    Load("signals");
    watcher = Scene().CreateObject("Watcher")->AddComponent<InputWatcher>();
    Bus().Sub(engine::Handle<InputWatcher>(watcher), &InputWatcher::OnInput);
    Frames(1);
  }
  InputWatcher* watcher = nullptr;
};

TEST_F(SignalsTest, AHeldPointerButtonAloneFiresAllFalseAndDoesNotMove) {
  const Vec3 start = PositionOf("/Player");
  engine->GetInput().QueueButton(0, true, Vec2(540, 960));
  // Three frames with the button down give three signals, the first already in the frame that
  // takes the queued press in.
  Frames(3);
  ASSERT_EQ(watcher->received.size(), 3u) << "one signal a frame while the button is held";
  for (const InputSignalData& d : watcher->received) {
    // Or-ing the four flags lets one expectation per signal fail if any direction is set.
    EXPECT_FALSE(d.IsUp || d.IsDown || d.IsRight || d.IsLeft);
  }
  EXPECT_EQ(PositionOf("/Player"), start);

  // The release is queued before the next three frames, so the total must stay at the 3 already
  // recorded.
  engine->GetInput().QueueButton(0, false, Vec2(540, 960));
  Frames(3);
  EXPECT_EQ(watcher->received.size(), 3u) << "nothing is fired while nothing is held";
}

TEST_F(SignalsTest, HeldKeysArriveAsFlagsAndMoveThePlayer) {
  const Vec3 start = PositionOf("/Player");
  Key("w", true);
  Key("a", true);
  Frames(30);
  // One signal per frame: 30 frames with both keys held give 30 records, and the last one shows
  // the state still held at the end.
  ASSERT_EQ(watcher->received.size(), 30u);
  const InputSignalData& d = watcher->received.back();
  EXPECT_TRUE(d.IsUp);
  EXPECT_FALSE(d.IsDown);
  EXPECT_FALSE(d.IsRight);
  EXPECT_TRUE(d.IsLeft);
  const Vec3 moved = PositionOf("/Player") - start;
  // 30 frames of 1/60 s make 0.5 s at one unit per second on each axis: "a" gives -0.5 in x and
  // "w" gives +0.5 in y.
  EXPECT_NEAR(moved.x, -0.5f, 1e-4f);
  EXPECT_NEAR(moved.y, 0.5f, 1e-4f);
  EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u) << Errors();
}

}  // namespace
}  // namespace samples_test
