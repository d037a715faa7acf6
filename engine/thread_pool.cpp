#include "engine/thread_pool.h"

namespace engine {

ThreadPool::ThreadPool(unsigned threads) {
  for (unsigned i = 0; i < threads; ++i) _threads.emplace_back([this] { Run(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  for (auto& t : _threads) t.join();
}

ThreadPool& ThreadPool::Shared() {
  static ThreadPool pool(2);
  return pool;
}

void ThreadPool::Post(std::function<void()> work) {
  {
    std::lock_guard lock(_mutex);
    _queue.push_back(std::move(work));
  }
  _wake.notify_one();
}

void ThreadPool::Run() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
      if (_queue.empty()) return;
      work = std::move(_queue.front());
      _queue.pop_front();
    }
    work();
  }
}

}  // namespace engine
