/*
 * Checks the app layer in process, by calling its functions and reading what they return and
 * print. The first tests cover the slowdown message of recordings and the input-script parser,
 * including how its events reach Input. The others run the headless runner and the check, prefs
 * and screenshot commands, on a fixture that writes two small scenes into a temporary folder, one
 * that loads and one with deliberate errors. The commands print into string streams, so text is
 * compared as well as exit codes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/check.h"
#include "app/commands.h"
#include "app/frontend.h"
#include "app/input_script.h"
#include "app/runner.h"
#include "engine/prefs.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::TempDir;

// The folders come first: an ofstream does not create them, and by default it fails without an
// exception.
void Write(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

TEST(RecordingTest, ASessionSlowerThanRealTimeIsSaidWithItsRate) {
  EXPECT_FALSE(app::RecordingSlowdown(3600, 60.0));  // 60 frames a second: real time
  EXPECT_FALSE(app::RecordingSlowdown(3600, 61.0));  // within 2 %
  EXPECT_FALSE(app::RecordingSlowdown(10, 5.0));     // too short to tell
  // 3240 frames at 60 a second are 54 s of game time. Drawn in 60 s, that is 54 frames a second,
  // 10 % below real time.
  const auto slow = app::RecordingSlowdown(3240, 60.0);
  ASSERT_TRUE(slow);
  EXPECT_NE(slow->find("drew 54 frames a second"), std::string::npos) << *slow;
  EXPECT_NE(slow->find("10% slower than real time (54.0 s of game time in 60.0 s)"), std::string::npos) << *slow;
}

TEST(InputScriptTest, ParsesEventsAndRejectsBadLinesWithTheLineNumber) {
  std::string error;
  // Of the seven lines the comment and the blank one give no event, which leaves five. The "#
  // drag" after the move is dropped from its line too.
  auto s = app::InputScript::Parse("# taps\n0.5 down 10 20\n0.6 move 11 21 # drag\n\n0.7 up 12 22\n1 key space\n1 keyup space\n",
                                   "taps.txt", error);
  ASSERT_TRUE(s) << error;
  ASSERT_EQ(s->events.size(), 5u);
  EXPECT_EQ(s->events[0].event.kind, engine::InputEvent::Kind::ButtonDown);
  EXPECT_EQ(s->events[1].event.position, engine::Vec2(11, 21));
  EXPECT_EQ(s->events[3].event.key, "space");

  struct Case {
    const char* text;
    const char* message;
  };
  // The message must name the offending line, counted from 1. Numbers that a plain conversion
  // would take, such as nan, inf and 1e300, are refused like text that is no number. In the last
  // case the byte order mark starts the second line, where it is not skipped and spoils the time.
  for (const Case c : {Case{"0.5 jump 1 2", "taps.txt:1: unknown event 'jump'"},
                       Case{"1 down 1 2\n0.5 up 1 2", "taps.txt:2: times must not decrease"},
                       Case{"x down", "taps.txt:1: expected a time"},
                       Case{"0.1 down 5", "taps.txt:1: expected two numbers after 'down'"},
                       Case{"0.1 key", "taps.txt:1: expected a key name"},
                       Case{"0.1 up 1 2 3", "taps.txt:1: unexpected '3'"},
                       Case{"0.1 key bogus", "taps.txt:1: unknown key 'bogus'"},
                       Case{"0.1 keyup Space", "taps.txt:1: unknown key 'Space'"},
                       Case{"0.1 resize 0 0", "taps.txt:1: expected two whole numbers after 'resize'"},
                       Case{"0.1 resize -5 99999999999", "taps.txt:1: expected two whole numbers after 'resize'"},
                       Case{"0.1 resize 540.5 960", "taps.txt:1: expected two whole numbers after 'resize'"},
                       Case{"0.1 resize 9000 960", "taps.txt:1: expected two whole numbers after 'resize'"},
                       Case{"nan down 1 2", "taps.txt:1: expected a time"},
                       Case{"inf down 1 2", "taps.txt:1: expected a time"},
                       Case{"-1 down 1 2", "taps.txt:1: expected a time"},
                       Case{"0.1 down nan 2", "taps.txt:1: expected two numbers after 'down'"},
                       Case{"0.1 move 1 inf", "taps.txt:1: expected two numbers after 'move'"},
                       Case{"0.1 down 1x 2", "taps.txt:1: expected two numbers after 'down'"},
                       Case{"0.1 down 1e300 2", "taps.txt:1: expected two numbers after 'down'"},
                       Case{"0.1 down 1 2\n\xEF\xBB\xBF" "0.2 up 1 2", "taps.txt:2: expected a time"}}) {
    EXPECT_FALSE(app::InputScript::Parse(c.text, "taps.txt", error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(InputScriptTest, AByteOrderMarkBeforeTheFirstLineIsNotPartOfIt) {
  std::string error;
  // The literal is split after the mark because a hex escape runs on through any hex digits that
  // follow: \xBF and the 0 of 0.5 would become one escape. The lines end in \r\n, so the carriage
  // return must not stick to the key name f1.
  auto s = app::InputScript::Parse("\xEF\xBB\xBF" "0.5 resize 540 960\r\n1 key f1\r\n", "bom.txt", error);
  ASSERT_TRUE(s) << error;
  ASSERT_EQ(s->events.size(), 2u);
  EXPECT_EQ(s->events[0].event.kind, engine::InputEvent::Kind::Resize);
  EXPECT_EQ(s->events[0].event.position, engine::Vec2(540, 960));
}

TEST(InputScriptTest, TapDragReleaseAndWaitAreTimedFromTheLineBefore) {
  std::string error;
  // A line without a time of its own takes the time reached so far, which wait moves on. A tap is
  // a move and a press, with the release a sixtieth of a second later. The first drag moves and
  // presses, the next only moves, and release lets go at the last position.
  auto s = app::InputScript::Parse("wait 1\ntap 10 20\nwait 0.5\ndrag 30 40\ndrag 35 40\nwait 2\nrelease\n"
                                   "4 key space\nkeyup space\n",
                                   "t", error);
  ASSERT_TRUE(s) << error;
  using K = engine::InputEvent::Kind;
  struct Want {
    double time;
    K kind;
    engine::Vec2 at;
  };
  // The tap comes at 1 and lets go at 1 + 1/60. The wait of 0.5 counts from that release, so the
  // drag starts at 1.5 + 1/60, and the wait of 2 puts its release at 3.5 + 1/60. The written time
  // 4 then also serves the keyup after it.
  const std::vector<Want> want = {{1, K::PointerMove, {10, 20}},      {1, K::ButtonDown, {10, 20}},
                                  {1 + 1.0 / 60, K::ButtonUp, {10, 20}}, {1.5 + 1.0 / 60, K::PointerMove, {30, 40}},
                                  {1.5 + 1.0 / 60, K::ButtonDown, {30, 40}}, {1.5 + 1.0 / 60, K::PointerMove, {35, 40}},
                                  {3.5 + 1.0 / 60, K::ButtonUp, {35, 40}}, {4, K::KeyDown, {0, 0}},
                                  {4, K::KeyUp, {0, 0}}};
  ASSERT_EQ(s->events.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    // The times are sums of fractions that binary cannot hold exactly, so they are compared within
    // a tolerance.
    EXPECT_NEAR(s->events[i].time, want[i].time, 1e-9) << i;
    EXPECT_EQ(s->events[i].event.kind, want[i].kind) << i;
    // For keys the {0, 0} in the table is only a filler.
    if (want[i].kind != K::KeyDown && want[i].kind != K::KeyUp) {
      EXPECT_EQ(s->events[i].event.position, want[i].at) << i;
    }
  }
  // The last script fails because its second line is timed at 2, after a line at 3.
  for (const char* bad : {"wait", "wait -1", "tap 1", "release 1", "3 wait 1\n2 tap 1 1"})
    EXPECT_FALSE(app::InputScript::Parse(bad, "t", error)) << bad;
}

TEST(InputScriptTest, EventsReachTheFrameWhoseStartTimeReachesThem) {
  std::string error;
  auto s = app::InputScript::Parse("0.05 down 1 1\n0.05 up 1 1\n", "t", error);
  ASSERT_TRUE(s);
  engine::Input input;
  // 0.0333 is before both events, so this latch sees nothing. Feeding 0.05 delivers them both,
  // since an event at exactly the given time is included.
  s->Feed(input, 0.0333);
  input.Latch();
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  s->Feed(input, 0.05);
  input.Latch();
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButtonUp(0)) << "a tap within one frame shows both edges";
  EXPECT_FALSE(input.GetMouseButton(0));
  // Nothing is fed in between, so this latch drops the edges: they last for one frame.
  input.Latch();
  EXPECT_FALSE(input.GetMouseButtonUp(0));
}

// Scene A loads but is no boot scene. Scene B names an unknown component type and one that is not
// concrete, so it must fail to load.
class AppTest : public ::testing::Test {
 protected:
  AppTest() {
    assets = dir.Path() / "assets";
    Write(assets / "build.json", R"({"format":1,"scenes":["scenes/a.json","scenes/b.json"]})");
    Write(assets / "scenes/a.json", R"({"format":1,"name":"A","objects":[{"name":"Root"}]})");
    Write(assets / "scenes/b.json", R"({"format":1,"name":"B","objects":[{"name":"Root",
      "components":[{"type":"NoSuchType"}]},{"name":"X","components":[{"type":"Transform"}]}]})");
  }
  TempDir dir;
  std::filesystem::path assets;
};

TEST_F(AppTest, HeadlessRunnerRunsTheFramesOfAScene) {
  app::RunOptions o;
  o.assetsDir = assets;
  o.dataDir = dir.Path() / "data";
  // The scene is given as text; "0" is its place in the list of build.json.
  o.scene = "0";
  o.frames = 30;
  o.quiet = true;
  std::ostringstream out, err;
  const auto r = app::RunHeadless(o, out, err);
  EXPECT_EQ(r.exitCode, 0) << err.str();
  EXPECT_EQ(r.framesRun, 30);
  EXPECT_EQ(r.finalScene, "A");
  EXPECT_NE(out.str().find("Ran 30 frames; scene 'A' (build index 0)"), std::string::npos) << out.str();
  EXPECT_TRUE(std::filesystem::exists(o.dataDir / "fortune-run.log"));

  // Only the scene changes, so the failure comes from the components of scene B.
  o.scene = "1";
  std::ostringstream badOut, bad;
  EXPECT_EQ(app::RunHeadless(o, badOut, bad).exitCode, 1);
  EXPECT_NE(bad.str().find("could not be loaded"), std::string::npos);
}

TEST_F(AppTest, CheckReportsEveryProblemWithFileAndPath) {
  std::ostringstream out, err;
  EXPECT_EQ(app::RunCheck(assets, out, err), 1);
  // The streams are joined, so the checks hold whichever of them carries a line.
  const std::string text = out.str() + err.str();
  EXPECT_NE(text.find("b.json: /objects/0/components/0/type: expected a known component type, not \"NoSuchType\""),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("b.json: /objects/1/components/0/type: expected a concrete component type"), std::string::npos)
      << text;
  // a.json is no boot scene, which build index 0 must be.
  EXPECT_NE(text.find("a.json: /objects: expected a boot scene at build index 0"), std::string::npos) << text;
  EXPECT_NE(text.find("2 scenes, 3 errors"), std::string::npos) << text;
}

TEST_F(AppTest, PrefsCommandPrintsSortedKeysWithExactFloats) {
  const auto data = dir.Path() / "data";
  {
    // The block ends the life of this store before the command opens the same file.
    engine::PreferenceStore s(data / "prefs.json", nullptr);
    s.SetInt("TotalFinishedScenes", 4);
    s.SetFloat("CurrentFillBarProgress", 0.3f);
    s.SetInt("Attempt", 2);
  }
  std::ostringstream out, err;
  std::string dd = data.string();
  // RunCommandLine takes its arguments as main gets them, without const, hence the cast.
  const char* argv[] = {"fortune-run", "prefs", "--data-dir", dd.c_str()};
  EXPECT_EQ(app::RunCommandLine(4, const_cast<char**>(argv), out, err), 0) << err.str();
  // 0.3f is not exactly 0.3; widened to a double it would print as 0.30000001192092896. The keys
  // were set in another order than they are printed.
  EXPECT_EQ(out.str(), "Attempt=2\nCurrentFillBarProgress=0.3\nTotalFinishedScenes=4\n");
}

}  // namespace

#include "app/frontend.h"

namespace {

TEST_F(AppTest, ScreenshotWritesAPngOfTheSceneAtTheGivenTime) {
  app::ScreenshotRequest r;
  r.run.assetsDir = assets;
  r.run.scene = "0";
  r.run.quiet = true;
  r.run.dataDir = dir.Path() / "data";
  r.out = dir.Path() / "shot.png";
  r.atSeconds = 0.5;
  r.size = "90x160";
  // The game's own font, as a real assets folder ships it (tests run from the source tree).
  std::filesystem::create_directories(assets / "fonts");
  std::filesystem::copy_file("assets/fonts/DejaVuSans-Bold.ttf", assets / "fonts/DejaVuSans-Bold.ttf");
  std::ostringstream out, err;
  const int status = app::RunScreenshot(r, out, err);
  // Only these two messages skip the test; any other failure goes on to the assertion below.
  if (status != 0 && err.str().find("no renderer") != std::string::npos) GTEST_SKIP() << "built without the platform";
  if (status != 0 && err.str().find("no OpenGL context") != std::string::npos)
    GTEST_SKIP() << "no OpenGL context on this machine";
  ASSERT_EQ(status, 0) << err.str();
  std::ifstream png(r.out, std::ios::binary);
  char magic[8] = {};
  // A PNG file begins with the byte 0x89 and then the letters PNG, so the name is compared from
  // offset 1. If the file is shorter, the zeros in the buffer make the comparison fail.
  png.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  EXPECT_NE(out.str().find("(90x160) at game time 0.50 s"), std::string::npos) << out.str();

  r.size = "90by160";
  // A malformed size is an error of usage with status 2, found even though the rest of the request
  // has just worked.
  EXPECT_EQ(app::RunScreenshot(r, out, err), 2);
  EXPECT_NE(err.str().find("--size must be WIDTHxHEIGHT"), std::string::npos);
}

}  // namespace
