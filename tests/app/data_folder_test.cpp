// A data folder that cannot be written (read-only, full, or not a folder at all): the run says
// so once, plays on, and a headless run ends with exit code 1 and the reason on standard error.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/commands.h"
#include "tests/support/test_support.h"

namespace {

size_t CountOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(DataFolderTest, AnUnwritableDataFolderIsSaidOnceAndFailsTheHeadlessRun) {
  testing_support::TempDir dir;
  // Tests may run as root, for whom permissions do not stop a write; a folder below a plain
  // file cannot be made or written by anyone.
  const auto blocker = dir.Path() / "not-a-folder";
  std::ofstream(blocker) << "x";
  const std::string data = (blocker / "data").string();
  const char* argv[] = {"fortune-run", "autoplay", "--frames", "120", "--data-dir", data.c_str()};
  std::ostringstream out, err;
  testing::internal::CaptureStderr();
  const int code = app::RunCommandLine(6, const_cast<char**>(argv), out, err);
  const std::string stderrText = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1) << out.str() << err.str();
  EXPECT_NE(out.str().find("Ran 120 frames"), std::string::npos) << "the run went on: " << out.str();
  EXPECT_NE(stderrText.find("could not be written"), std::string::npos) << stderrText;
  EXPECT_EQ(CountOf(stderrText, "Preferences: could not write"), 1u) << "once, not every frame:\n" << stderrText;
}

}  // namespace
