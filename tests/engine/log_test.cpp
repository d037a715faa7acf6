#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <sstream>
#include <thread>

#include "engine/log.h"
#include "engine/thread_pool.h"
#include "tests/support/test_support.h"

using namespace engine;

namespace {

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Restores the log's sinks however a test ends.
struct LogFileScope {
  ~LogFileScope() {
    Log::SetFile({});
    Log::SetStderr(true);
  }
};

TEST(LogTest, InformationIsBufferedAndAWarningOrFlushPushesItToTheFile) {
  testing_support::TempDir dir;
  LogFileScope scope;
  const auto file = dir.Path() / "fortune-run.log";
  Log::SetStderr(false);
  ASSERT_TRUE(Log::SetFile(file));
  Log::Info("first");
  EXPECT_EQ(ReadText(file), "") << "an information line waits in the buffer";
  Log::Warning("second");
  EXPECT_EQ(ReadText(file), "[info] first\n[warning] second\n") << "a warning flushes what came before";
  Log::Info("third");
  Log::Flush();
  EXPECT_EQ(ReadText(file), "[info] first\n[warning] second\n[info] third\n");
  Log::Info("fourth");
  Log::Error("fifth");
  Log::Info("sixth");
  ASSERT_TRUE(Log::SetFile({}));  // closing flushes too
  EXPECT_EQ(ReadText(file), "[info] first\n[warning] second\n[info] third\n[info] fourth\n[error] fifth\n[info] sixth\n");
}

TEST(LogTest, AFileThatCannotBeOpenedIsOneWarningAndTheLogGoesOn) {
  testing_support::TempDir dir;
  LogFileScope scope;
  LogCapture capture;
  Log::SetStderr(false);
  EXPECT_FALSE(Log::SetFile(dir.Path() / "missing-folder" / "fortune-run.log"));
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "missing-folder"));
  for (int i = 0; i < 10; ++i) Log::Warning("still logging");
  EXPECT_EQ(capture.Count(LogLevel::Warning), 11u) << "no further complaint per line";
}

TEST(LogTest, AFullDiskIsOneWarningNotOnePerLine) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  LogFileScope scope;
  LogCapture capture;
  Log::SetStderr(false);
  ASSERT_TRUE(Log::SetFile("/dev/full"));
  for (int i = 0; i < 5; ++i) Log::Warning("line");
  EXPECT_EQ(capture.Count(LogLevel::Warning), 6u);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "could not write /dev/full"));
}

// The shared pool and the log are both statics. A pool task still running while the process
// exits must be able to log, and its line must reach the file. Runs in a fresh process in
// which the pool is created before the log, the order in which a log destroyed first would
// crash.
TEST(LogDeathTest, APoolTaskLogsWhileTheProcessExits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this test again from the start, so the path must come out the same there:
  // one per checkout (tests run with the source folder as working directory).
  const auto file = std::filesystem::temp_directory_path() /
                    ("fortune-run-exit-log-" + std::to_string(std::hash<std::string>{}(std::filesystem::current_path().string())));
  std::filesystem::remove(file);
  EXPECT_EXIT(
      {
        ThreadPool::Shared();
        Log::SetStderr(false);
        Log::SetFile(file);
        ThreadPool::Shared().Post([] {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          Log::Info("logged from the pool at exit");
        });
        Log::Info("before exit");
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadText(file), "[info] before exit\n[info] logged from the pool at exit\n");
  std::filesystem::remove(file);
}

}  // namespace
