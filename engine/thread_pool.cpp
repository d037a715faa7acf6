#include "engine/thread_pool.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "engine/log.h"

namespace engine {
namespace {

// An exception leaving a pool thread would end the process; it is one error line instead.
void RunGuarded(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& e) {
    Log::ErrorF("Thread pool: a task threw {}: {}", typeid(e).name(), e.what());
  } catch (...) {
    Log::Error("Thread pool: a task threw something that is not a std::exception");
  }
}

}  // namespace

ThreadPool::ThreadPool(unsigned threads, unsigned maxThreads) : _maxThreads(std::max({threads, maxThreads, 1u})) {
  std::lock_guard lock(_mutex);
  for (unsigned i = 0; i < std::max(threads, 1u); ++i) StartThread();
}

void ThreadPool::StartThread() {
  if constexpr (!kOnMainLoop) _threads.emplace_back([this] { Run(); });
}

size_t ThreadPool::RunDue() {
  if constexpr (!kOnMainLoop) return 0;
  std::unique_lock lock(_mutex);
  PromoteDue();
  // What is due now; work these tasks post goes to the next call, as a thread would take it next.
  std::deque<std::function<void()>> due;
  due.swap(_queue);
  lock.unlock();
  for (auto& work : due) {
    RunGuarded(work);
    work = nullptr;
  }
  return due.size();
}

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
  if constexpr (kOnMainLoop) RunDue();  // the due work ends, as the threads would finish it
}

ThreadPool& ThreadPool::Shared() {
  static ThreadPool pool(2, 8);
  return pool;
}

void ThreadPool::Post(std::function<void()> work) {
  {
    std::lock_guard lock(_mutex);
    if (_stopping) return;
    _queue.push_back(std::move(work));
    // Every thread busy with earlier work: add one, so this task does not wait on them.
    if (_queue.size() > _idle && _threads.size() < _maxThreads) StartThread();
  }
  _wake.notify_one();
}

void ThreadPool::PostAfter(Clock::duration delay, std::function<void()> work) {
  {
    std::lock_guard lock(_mutex);
    if (_stopping) return;
    _scheduled.emplace(Clock::now() + delay, std::move(work));
  }
  // A waiting thread may be sleeping towards a later time than this one.
  _wake.notify_one();
}

void ThreadPool::PromoteDue() {
  const auto now = Clock::now();
  while (!_scheduled.empty() && _scheduled.begin()->first <= now) {
    _queue.push_back(std::move(_scheduled.begin()->second));
    _scheduled.erase(_scheduled.begin());
  }
}

void ThreadPool::Run() {
  std::unique_lock lock(_mutex);
  for (;;) {
    PromoteDue();
    if (!_queue.empty()) {
      std::function<void()> work = std::move(_queue.front());
      _queue.pop_front();
      // Other threads may sleep towards a due time, or there may be more ready work.
      if (!_queue.empty()) _wake.notify_one();
      lock.unlock();
      RunGuarded(work);
      work = nullptr;  // what the task captured goes before the lock is taken again
      lock.lock();
      continue;
    }
    if (_stopping) return;
    ++_idle;
    if (_scheduled.empty()) {
      _wake.wait(lock);
    } else {
      // A copy: another thread may run (and erase) that entry while this one waits.
      const Clock::time_point due = _scheduled.begin()->first;
      _wake.wait_until(lock, due);
    }
    --_idle;
  }
}

}  // namespace engine
