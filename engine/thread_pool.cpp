#include "engine/thread_pool.h"

#include <algorithm>

namespace engine {

ThreadPool::ThreadPool(unsigned threads, unsigned maxThreads) : _maxThreads(std::max(threads, maxThreads)) {
  std::lock_guard lock(_mutex);
  for (unsigned i = 0; i < threads; ++i) StartThread();
}

void ThreadPool::StartThread() { _threads.emplace_back([this] { Run(); }); }

size_t ThreadPool::ThreadCount() {
  std::lock_guard lock(_mutex);
  return _threads.size();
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
  static ThreadPool pool(2, 8);
  return pool;
}

void ThreadPool::Post(std::function<void()> work) {
  {
    std::lock_guard lock(_mutex);
    _queue.push_back(std::move(work));
    // Every thread busy with earlier work: add one, so this task does not wait on them.
    if (_queue.size() > _idle && _threads.size() < _maxThreads) StartThread();
  }
  _wake.notify_one();
}

void ThreadPool::Run() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(_mutex);
      ++_idle;
      _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
      --_idle;
      if (_queue.empty()) return;
      work = std::move(_queue.front());
      _queue.pop_front();
    }
    work();
  }
}

}  // namespace engine
