// The auto-save worker on its own, over a container the test controls.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/thread_pool.h"
#include "persistence/savable_api.h"
#include "persistence/save_file_format.h"
#include "persistence/savable_thread.h"
#include "tests/persistence/memory_file_interface.h"

using persistence::DataSource;
using persistence::ISavableContainer;
using persistence::SavableAPI;
using persistence::SavableContext;
using persistence::SavableThread;
namespace save_file = persistence::save_file;

namespace {

using namespace std::chrono_literals;
constexpr auto kWait = 10s;
const std::string kPath = "worker.bin";

class FakeContainer final : public ISavableContainer {
 public:
  uint64_t SavedTimes() const override { return savedTimes.load(); }
  persistence::DataSource DataSource() const override {
    std::lock_guard lock(mutex);
    return data;
  }
  void Set(persistence::DataSource d, uint64_t times) {
    {
      std::lock_guard lock(mutex);
      data = std::move(d);
    }
    savedTimes = times;
  }

  std::atomic<uint64_t> savedTimes{0};
  mutable std::mutex mutex;
  persistence::DataSource data;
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

// The shared pool has at most eight threads; a store must not hold one for its whole life, or
// the ninth open store would never write.
TEST(SavableThread, ManyOpenStoresAllWriteThroughTheSharedPool) {
  constexpr int kStores = 12;
  auto file = std::make_shared<MemoryFileInterface>();
  std::vector<std::unique_ptr<SavableAPI>> stores;
  for (int i = 0; i < kStores; ++i) {
    stores.push_back(std::make_unique<SavableAPI>(SavableContext{"store" + std::to_string(i) + ".bin"}, file, 5ms));
  }
  for (int i = 0; i < kStores; ++i) stores[static_cast<size_t>(i)]->SaveInt(1, i + 100);
  for (int i = 0; i < kStores; ++i) {
    ASSERT_TRUE(stores[static_cast<size_t>(i)]->WaitUntilSaved(kWait)) << "store " << i << " never wrote";
    const DataSource d = save_file::Decode(file->ReadBytes("store" + std::to_string(i) + ".bin"), DataSource{});
    EXPECT_EQ(d.Ints, (std::vector<int32_t>{i + 100}));
  }
  EXPECT_LE(engine::ThreadPool::Shared().ThreadCount(), 8u);
}

// A pass is one short work item: between passes a store holds no thread, so the pool's two
// first threads are enough for any number of idle stores.
TEST(SavableThread, AnIdleWorkerHoldsNoThreadBetweenPasses) {
  engine::ThreadPool& pool = engine::ThreadPool::Shared();
  const size_t before = pool.ThreadCount();
  auto file = std::make_shared<MemoryFileInterface>();
  std::vector<std::unique_ptr<SavableAPI>> stores;
  for (int i = 0; i < 20; ++i) stores.push_back(std::make_unique<SavableAPI>(SavableContext{"idle.bin"}, file, 50ms));
  std::this_thread::sleep_for(120ms);
  EXPECT_LE(pool.ThreadCount(), std::max<size_t>(before, 8));
  std::promise<void> ran;
  pool.Post([&ran] { ran.set_value(); });
  EXPECT_EQ(ran.get_future().wait_for(kWait), std::future_status::ready) << "other work still gets a thread";
}

}  // namespace
