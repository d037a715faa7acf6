/*
 * Exercises a worker pool from outside: growth from its minimum to its maximum while threads are
 * blocked, the fate of queued and delayed work on destruction, tasks that throw, and the order of
 * delayed work. Shared futures hold workers in place and promises signal the test thread, so a
 * test goes on as soon as the event happens. The ten-second limits only turn a hang into a
 * failure.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "engine/log.h"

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
    // Both tasks block, so they hold the two threads the pool may have and the next task has to
    // queue.
    for (int i = 0; i < 2; ++i) pool.Post([released, &done] {
        released.wait();
        ++done;
      });
    pool.Post([&done] { ++done; });
    EXPECT_EQ(pool.ThreadCount(), 2u);
    release.set_value();
  }  // the destructor finishes queued work
  // Two released tasks and the queued one make 3; the count is read after the pool is gone, so
  // nothing can still be adding to it.
  EXPECT_EQ(done.load(), 3);
}

}  // namespace

namespace {

TEST(ThreadPoolTest, ATaskThatThrowsIsLoggedAndThePoolGoesOn) {
  engine::LogCapture log;
  engine::ThreadPool pool(1, 1);
  std::promise<void> ran;
  // A single worker takes these in turn, so once the third task signals, both failures have
  // already been logged.
  pool.Post([] { throw std::runtime_error("broken task"); });
  pool.Post([] { throw 42; });
  pool.Post([&ran] { ran.set_value(); });
  ASSERT_EQ(ran.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "broken task"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not a std::exception"));
}

TEST(ThreadPoolTest, ScheduledWorkRunsInOrderOfDueTimeAndNotBefore) {
  using namespace std::chrono_literals;
  engine::ThreadPool pool(1, 1);
  std::mutex m;
  std::vector<int> order;
  std::promise<void> done;
  const auto start = engine::ThreadPool::Clock::now();
  engine::ThreadPool::Clock::duration firstAfter{};
  // Posted in the reverse of the expected order, so running by time of posting would give 2, 1, 0.
  pool.PostAfter(60ms, [&] {
    std::lock_guard lock(m);
    order.push_back(2);
    done.set_value();
  });
  pool.PostAfter(30ms, [&] {
    std::lock_guard lock(m);
    order.push_back(1);
    firstAfter = engine::ThreadPool::Clock::now() - start;
  });
  pool.Post([&] {
    std::lock_guard lock(m);
    order.push_back(0);
  });
  ASSERT_EQ(done.get_future().wait_for(10s), std::future_status::ready);
  std::lock_guard lock(m);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_GE(firstAfter, 30ms);
}

TEST(ThreadPoolTest, DestructionDropsWorkScheduledForLater) {
  using namespace std::chrono_literals;
  auto ran = std::make_shared<std::atomic<bool>>(false);
  {
    engine::ThreadPool pool(1, 1);
    pool.PostAfter(1h, [ran] { *ran = true; });
  }  // returns at once instead of waiting an hour
  EXPECT_FALSE(ran->load());
  // The closure held a second reference, so a count of 1 shows it was destroyed, not just left
  // unrun.
  EXPECT_EQ(ran.use_count(), 1) << "the dropped task's captures are released";
}

}  // namespace
