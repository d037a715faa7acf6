#pragma once
// The typed store's file reader, writer and auto-save worker. The worker runs on the
// process-wide thread pool: every 100 ms it compares the store's change counter with the value
// the file is known to reflect and rewrites the whole file when the counter moved. A failed
// write is retried on every later pass.
//
// Each pass is one short work item that schedules the next one 100 ms on (ThreadPool::PostAfter),
// so a store holds no thread between passes and any number of stores share the pool. At most
// one pass of a store runs at a time: an item that finds a pass under way ends, and the pass
// under way schedules the next.
//
// Lifetime: Dispose() stops the worker after the pass it is in; changes made after its last
// read of the counter are not written (WaitUntilSaved lets a caller wait for the file first).
// The destructor disposes and waits for a pass under way, so the worker never outlives the
// objects it reads.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "persistence/data_source.h"
#include "persistence/file_interface.h"
#include "persistence/savable_container.h"
#include "persistence/savable_context.h"

namespace persistence {

class SavableThread {
 public:
  static constexpr std::chrono::milliseconds kPollInterval{100};

  // pollInterval other than the default is for tools and tests that need passes to be rarer or
  // more frequent.
  SavableThread(SavableContext context, std::shared_ptr<IFileInterface> file, ISavableContainer& container,
                std::chrono::milliseconds pollInterval = kPollInterval);
  ~SavableThread();
  SavableThread(const SavableThread&) = delete;
  SavableThread& operator=(const SavableThread&) = delete;

  // The given record with its counts and arrays replaced by the file's content. Throws
  // SaveFileError on a broken text.
  DataSource ReadFile(DataSource dataSource);
  // Encodes one copy of the container's record and replaces the file. Throws on failure.
  // Called by the worker.
  void WriteFile();

  void StartAutoSave();
  void Dispose();

  // Waits until the file reflects the change counter value `savedTimes`. False on timeout, or
  // at once when the worker is not running and the file is behind.
  bool WaitUntilSaved(uint64_t savedTimes, std::chrono::milliseconds timeout);
  // Passes the worker has completed so far, and a wait for a number of them (for tools and
  // tests that need to know the worker has looked at the counter).
  uint64_t CompletedPasses() const;
  bool WaitForPasses(uint64_t passes, std::chrono::milliseconds timeout);

 private:
  // What a queued work item may touch even after this object is gone: it checks ownerAlive
  // before it uses the object, and the destructor waits while a worker is active.
  struct WorkerGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool ownerAlive = true;
    int activeWorkers = 0;  // 0 or 1: a pass under way
    int queued = 0;         // pass items posted and not yet started
  };

  // With _gate->mutex held: queues one pass item after `delay`.
  void Schedule(std::chrono::milliseconds delay);
  // A queued item; `self` is used only while the gate says its owner is alive.
  static void PassItem(const std::shared_ptr<WorkerGate>& gate, SavableThread* self);
  // One look at the counter and, when it moved, one write. Returns the counter value the file
  // now reflects.
  uint64_t Pass(uint64_t current);

  std::shared_ptr<IFileInterface> _file;
  SavableContext _context;
  ISavableContainer& _container;
  std::chrono::milliseconds _pollInterval;
  std::shared_ptr<WorkerGate> _gate = std::make_shared<WorkerGate>();
  // Guarded by _gate->mutex.
  uint64_t _currentSaveTime = 0;
  bool _isAutoSave = false;
  uint64_t _passes = 0;
  // Worker thread only.
  bool _failing = false;
};

}  // namespace persistence
