#pragma once
// The runtime's small process-wide thread pool. The typed store's auto-save passes and the
// preference store's writer run on it.
//
// Work items are meant to be short: a task that waits on something (a poll, a sleep) posts its
// next step with PostAfter instead of holding a thread, so any number of stores share the few
// threads. A task that throws is logged and the thread goes on with the next one.
//
// In a build without threads (the browser page, which runs without cross-origin isolation) the
// pool starts none: the same work, posted the same way, runs on the main loop, which calls
// RunDue() every frame; a task then sees the same order and the same delays, to a frame.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class ThreadPool {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts with `threads` threads and grows up to `maxThreads` when work arrives while every
  // thread is busy, so a slow task does not hold up the ones queued behind it.
  explicit ThreadPool(unsigned threads, unsigned maxThreads = 0);
  // Finishes the work that is due, drops what is scheduled for later, then joins. Work posted
  // after that point is dropped.
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // The process-wide pool (two threads, up to eight), created on first use and joined when
  // statics are destroyed. The log outlives it (its state is never destroyed), so the pool's
  // tasks may log until the last one ends.
  static ThreadPool& Shared();

  void Post(std::function<void()> work);
  // Runs the work once `delay` has passed (in order of due time; equal times in posting order).
  void PostAfter(Clock::duration delay, std::function<void()> work);
  size_t ThreadCount();
  // Runs the work that is due now on the calling thread; the number of tasks run. Only a pool
  // without threads needs it (kOnMainLoop); with threads it does nothing.
  size_t RunDue();

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  static constexpr bool kOnMainLoop = true;
#else
  static constexpr bool kOnMainLoop = false;
#endif

 private:
  void Run();
  void StartThread();  // with _mutex held
  void PromoteDue();   // with _mutex held: moves scheduled work whose time has come to the queue
  std::mutex _mutex;
  unsigned _idle = 0;
  unsigned _maxThreads;
  std::condition_variable _wake;
  std::deque<std::function<void()>> _queue;
  std::multimap<Clock::time_point, std::function<void()>> _scheduled;
  bool _stopping = false;
  std::vector<std::thread> _threads;
};

}  // namespace engine
