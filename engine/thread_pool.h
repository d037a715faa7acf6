#pragma once
// The runtime's small process-wide thread pool. Only the typed store's auto-save worker uses it.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>


namespace engine {

class ThreadPool {
 public:
  // Starts with `threads` threads and grows up to `maxThreads` when work arrives while every
  // thread is busy: a long-running task (each typed store's worker) never starves the others.
  explicit ThreadPool(unsigned threads, unsigned maxThreads = 0);
  ~ThreadPool();  // finishes queued work, then joins
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // The process-wide pool (two threads, up to eight), created on first use.
  static ThreadPool& Shared();

  void Post(std::function<void()> work);
  size_t ThreadCount();

 private:
  void Run();
  void StartThread();  // with _mutex held
  std::mutex _mutex;
  unsigned _idle = 0;
  unsigned _maxThreads;
  std::condition_variable _wake;
  std::deque<std::function<void()>> _queue;
  bool _stopping = false;
  std::vector<std::thread> _threads;
};

}  // namespace engine
