// The auto-save worker on its own, over a container the test controls.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>

#include "engine/log.h"
#include "persistence/save_file_format.h"
#include "persistence/savable_thread.h"
#include "tests/persistence/memory_file_interface.h"

namespace {

using namespace std::chrono_literals;
constexpr auto kWait = 10s;
const std::string kPath = "worker.bin";

class FakeContainer final : public ISavableContainer {
 public:
  uint64_t SavedTimes() const override { return savedTimes.load(); }
  ::DataSource DataSource() const override {
    std::lock_guard lock(mutex);
    return data;
  }
  void Set(::DataSource d, uint64_t times) {
    {
      std::lock_guard lock(mutex);
      data = std::move(d);
    }
    savedTimes = times;
  }

  std::atomic<uint64_t> savedTimes{0};
  mutable std::mutex mutex;
  ::DataSource data;
};

TEST(SavableThread, SecondStartWarnsAndTheWorkerKeepsWriting) {
  engine::LogCapture log;
  auto file = std::make_shared<MemoryFileInterface>();
  FakeContainer container;
  SavableThread thread(SavableContext{kPath}, file, container);
  thread.StartAutoSave();
  thread.StartAutoSave();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Thread is already started"));
  container.Set(DataSource{}, 1);
  EXPECT_TRUE(thread.WaitUntilSaved(1, kWait));
  EXPECT_EQ(file->ReadBytes(kPath), std::vector<uint8_t>(256, 0));
}

TEST(SavableThread, InconsistentRecordFailsTheWriteAndIsRetriedOnceConsistent) {
  auto file = std::make_shared<MemoryFileInterface>();
  FakeContainer container;
  DataSource torn;
  torn.CountInts = 2;  // as if the count were copied after a change and the arrays before it
  torn.IntIds = {1};
  torn.Ints = {1};
  container.Set(torn, 1);
  SavableThread thread(SavableContext{kPath}, file, container);
  EXPECT_THROW(thread.WriteFile(), std::out_of_range);
  EXPECT_FALSE(file->Has(kPath));

  thread.StartAutoSave();
  const uint64_t passes = thread.CompletedPasses();
  ASSERT_TRUE(thread.WaitForPasses(passes + 2, kWait));
  EXPECT_FALSE(file->Has(kPath));
  DataSource whole = torn;
  whole.IntIds = {1, 2};
  whole.Ints = {1, 2};
  container.Set(whole, 1);  // same counter: only the retry can write it
  ASSERT_TRUE(thread.WaitUntilSaved(1, kWait));
  EXPECT_EQ(save_file::Decode(file->ReadBytes(kPath), DataSource{}).Ints, (std::vector<int32_t>{1, 2}));
}

TEST(SavableThread, RestartAfterDisposeRunsOneWorker) {
  auto file = std::make_shared<MemoryFileInterface>();
  FakeContainer container;
  SavableThread thread(SavableContext{kPath}, file, container, 1ms);
  thread.StartAutoSave();
  thread.Dispose();
  thread.StartAutoSave();
  container.Set(DataSource{}, 1);
  ASSERT_TRUE(thread.WaitUntilSaved(1, kWait));
  EXPECT_EQ(file->Writes(), 1);
}

}  // namespace
