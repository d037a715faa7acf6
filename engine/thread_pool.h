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
  explicit ThreadPool(unsigned threads);
  ~ThreadPool();  // finishes queued work, then joins
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // The process-wide pool (two threads), created on first use.
  static ThreadPool& Shared();

  void Post(std::function<void()> work);

 private:
  void Run();
  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<std::function<void()>> _queue;
  bool _stopping = false;
  std::vector<std::thread> _threads;
};

}  // namespace engine
