// A play session's recorded input reads back as the same script: the same events at the same
// times, the seed, and nothing a script cannot say.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/input_recorder.h"
#include "app/input_script.h"
#include "tests/support/test_support.h"

namespace {

using Kind = engine::InputEvent::Kind;
using testing_support::TempDir;

TEST(InputRecorderTest, ARecordingReplaysAsTheSameEventsAtTheSameFramesWithItsSeed) {
  TempDir dir;
  const auto file = dir.Path() / "session.txt";
  app::InputRecorder rec;
  std::string error;
  ASSERT_TRUE(rec.Open(file, 987654321, error)) << error;
  // Times are the game clock before the frame that latches each event: multiples of 1/60.
  const double frame = 1.0 / 60.0;
  const std::vector<std::pair<double, engine::InputEvent>> session = {
      {0, {Kind::Resize, {540, 960}, 0, {}}},
      {37 * frame, {Kind::ButtonDown, {270.25f, 300.5f}, 0, {}}},
      {38 * frame, {Kind::PointerMove, {290, 301}, 0, {}}},
      {41 * frame, {Kind::ButtonUp, {310, 302}, 0, {}}},
      {41 * frame, {Kind::ButtonDown, {5, 5}, 1, {}}},  // a right click: scripts have no word for it
      {90 * frame, {Kind::KeyDown, {}, 0, "left"}},
      {120 * frame, {Kind::KeyUp, {}, 0, "left"}},
  };
  for (const auto& [t, e] : session) rec.Record(t, e);
  ASSERT_TRUE(rec.Close());
  EXPECT_EQ(rec.Count(), 6u);

  auto script = app::InputScript::Load(file, error);
  ASSERT_TRUE(script) << error;
  ASSERT_TRUE(script->seed);
  EXPECT_EQ(*script->seed, 987654321u);
  ASSERT_EQ(script->events.size(), 6u);
  size_t k = 0;
  for (const auto& [t, e] : session) {
    if (e.button != 0) continue;
    SCOPED_TRACE(k);
    const auto& got = script->events[k++];
    EXPECT_EQ(got.event.kind, e.kind);
    EXPECT_EQ(got.event.position, e.position);
    EXPECT_EQ(got.event.key, e.key);
    EXPECT_NEAR(got.time, t, 1e-6);
  }
  // Fed on the replay's clock (the time before each frame), every event reaches the frame the
  // session gave it to, not one earlier or later.
  engine::Input input;
  for (int f = 0; f <= 121; ++f) {
    const size_t before = script->next;
    script->Feed(input, f * frame);
    for (size_t i = before; i < script->next; ++i) EXPECT_NEAR(script->events[i].time, f * frame, 1e-6) << f;
  }
  EXPECT_EQ(script->next, script->events.size());
}

TEST(InputRecorderTest, SeedLinesAreCheckedAndAnUnwritableFileIsAnError) {
  std::string error;
  for (const char* bad : {"seed\n", "seed -1\n", "seed 1.5\n", "seed 1 2\n"}) {
    EXPECT_FALSE(app::InputScript::Parse(bad, "s.txt", error)) << bad;
    EXPECT_NE(error.find("s.txt:1: expected one whole number"), std::string::npos) << error;
  }
  auto s = app::InputScript::Parse("seed 0\n0 key space\n", "s.txt", error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->seed, 0u);

  TempDir dir;
  app::InputRecorder rec;
  EXPECT_FALSE(rec.Open(dir.Path() / "no/such/folder/rec.txt", 1, error));
  EXPECT_NE(error.find("cannot be written"), std::string::npos);
}

}  // namespace
