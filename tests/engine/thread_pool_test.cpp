#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "engine/thread_pool.h"

namespace {

TEST(ThreadPoolTest, ALongRunningTaskDoesNotStarveLaterWork) {
  engine::ThreadPool pool(1, 3);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> ran;
  pool.Post([released] { released.wait(); });  // holds the only thread, as a store's worker does
  pool.Post([&ran] { ran.set_value(); });
  EXPECT_EQ(ran.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_GE(pool.ThreadCount(), 2u);
  EXPECT_LE(pool.ThreadCount(), 3u);
  release.set_value();
}

TEST(ThreadPoolTest, GrowthStopsAtTheLimitAndQueuedWorkStillRuns) {
  std::atomic<int> done{0};
  {
    engine::ThreadPool pool(1, 2);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    for (int i = 0; i < 2; ++i) pool.Post([released, &done] {
        released.wait();
        ++done;
      });
    pool.Post([&done] { ++done; });
    EXPECT_EQ(pool.ThreadCount(), 2u);
    release.set_value();
  }  // the destructor finishes queued work
  EXPECT_EQ(done.load(), 3);
}

}  // namespace
