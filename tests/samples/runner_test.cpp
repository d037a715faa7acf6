// The example scenes as the app sees them: the check command loads each with no problem, and the
// headless runner plays one through an input script file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/check.h"
#include "app/runner.h"
#include "tests/support/test_support.h"

namespace samples_test {
namespace {

const char* const kScenes[] = {"injection", "single_mono", "signals", "money"};

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ExampleScenesAppTest, CheckLoadsEveryExampleSceneWithoutErrorsOrWarnings) {
  // The examples are not in the game's build, so a copy of the assets gets a build of its own.
  testing_support::TempDir dir;
  const auto assets = dir.Path() / "assets";
  std::filesystem::copy("assets", assets, std::filesystem::copy_options::recursive);
  // The boot scene first: a build's index 0 must be one.
  std::string build = R"({"format":1,"scenes":["scenes/boot.json")";
  for (const char* s : kScenes) build += std::string(",") + "\"scenes/examples/" + s + ".json\"";
  std::ofstream(assets / "build.json") << build << "]}";

  std::ostringstream out, err;
  EXPECT_EQ(app::RunCheck(assets, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("5 scenes, 0 errors, 0 warnings"), std::string::npos) << out.str();
}

TEST(ExampleScenesAppTest, HeadlessRunnerPlaysTheInjectionExampleFromAnInputScript) {
  testing_support::TempDir dir;
  const auto script = dir.Path() / "start_and_win.txt";
  // Tap to start, then tap the Win button (at 1080 x 1920), holding a key in between.
  std::ofstream(script) << "0.00 resize 1080 1920\n"
                           "0.20 down 540 1500\n0.25 up 540 1500\n"
                           "0.30 key w\n0.40 keyup w\n"
                           "0.50 down 290 560\n0.55 up 290 560\n";
  app::RunOptions o;
  o.scene = "assets/scenes/examples/injection.json";
  o.dataDir = dir.Path() / "data";
  o.frames = 60;
  o.inputScript = script;
  o.quiet = true;
  std::ostringstream out, err;
  const app::RunResult r = app::RunHeadless(o, out, err);
  EXPECT_EQ(r.exitCode, 0) << err.str();
  EXPECT_EQ(r.framesRun, 60);
  EXPECT_EQ(r.finalScene, "ExampleInjection");
  EXPECT_EQ(r.errors, 0u) << ReadAll(o.dataDir / "fortune-run.log");
  EXPECT_EQ(r.warnings, 0u) << ReadAll(o.dataDir / "fortune-run.log");
  const std::string logText = ReadAll(o.dataDir / "fortune-run.log");
  EXPECT_NE(logText.find("CallFromWaitRoutine2"), std::string::npos) << logText;
}

}  // namespace
}  // namespace samples_test
