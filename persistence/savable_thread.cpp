#include "persistence/savable_thread.h"

#include <exception>
#include <utility>

#include "engine/log.h"
#include "engine/thread_pool.h"
#include "persistence/save_file_format.h"

namespace persistence {

SavableThread::SavableThread(SavableContext context, std::shared_ptr<IFileInterface> file,
                             ISavableContainer& container, std::chrono::milliseconds pollInterval)
    : _file(std::move(file)), _context(std::move(context)), _container(container), _pollInterval(pollInterval) {}

SavableThread::~SavableThread() {
  std::unique_lock lock(_gate->mutex);
  _isAutoSave = false;
  _gate->ownerAlive = false;
  _gate->changed.notify_all();
  _gate->changed.wait(lock, [&] { return _gate->activeWorkers == 0; });
}

DataSource SavableThread::ReadFile(DataSource dataSource) {
  const std::vector<uint8_t> bytes = _file->ReadBytes(_context.SourceFilePath);
  return save_file::Decode(bytes, std::move(dataSource));
}

void SavableThread::WriteFile() {
  const DataSource copy = _container.DataSource();
  const std::vector<uint8_t> bytes = save_file::Encode(copy);
  _file->WriteBytes(_context.SourceFilePath, bytes);
}

void SavableThread::StartAutoSave() {
  std::lock_guard lock(_gate->mutex);
  if (_isAutoSave) {
    engine::Log::Warning("Thread is already started");
    return;
  }
  _isAutoSave = true;
  // A pass under way (of a worker just disposed) schedules the next one itself; otherwise the
  // first pass starts at once, even when an item of the stopped worker still waits its turn.
  if (_gate->activeWorkers == 0) Schedule(std::chrono::milliseconds(0));
}

void SavableThread::Schedule(std::chrono::milliseconds delay) {
  ++_gate->queued;
  auto item = [gate = _gate, self = this] { PassItem(gate, self); };
  if (delay.count() == 0) {
    engine::ThreadPool::Shared().Post(std::move(item));
  } else {
    engine::ThreadPool::Shared().PostAfter(delay, std::move(item));
  }
}

void SavableThread::Dispose() {
  std::lock_guard lock(_gate->mutex);
  _isAutoSave = false;
  _gate->changed.notify_all();
}

void SavableThread::PassItem(const std::shared_ptr<WorkerGate>& gate, SavableThread* self) {
  std::unique_lock lock(gate->mutex);
  if (!gate->ownerAlive) return;
  --gate->queued;
  // Stopped, or a pass of this store under way: never let two write the same file.
  if (!self->_isAutoSave || gate->activeWorkers > 0) return;
  ++gate->activeWorkers;
  const uint64_t current = self->_currentSaveTime;
  lock.unlock();
  const uint64_t reflected = self->Pass(current);
  lock.lock();
  --gate->activeWorkers;
  self->_currentSaveTime = reflected;
  ++self->_passes;
  gate->changed.notify_all();
  if (gate->ownerAlive && self->_isAutoSave && gate->queued == 0) self->Schedule(self->_pollInterval);
}

uint64_t SavableThread::Pass(uint64_t current) {
  // The counter is read before the record is copied, so a change that lands during the write
  // leaves the counter ahead of what was written and the next pass writes again.
  const uint64_t seen = _container.SavedTimes();
  if (seen <= current) return current;
  try {
    WriteFile();
    if (_failing) engine::Log::Info("Save file written again after failed attempts");
    _failing = false;
    return seen;
  } catch (const std::exception& error) {
    if (!_failing) engine::Log::WarningF("Save file write failed, retrying: {}", error.what());
  } catch (...) {
    if (!_failing) engine::Log::Warning("Save file write failed, retrying");
  }
  _failing = true;
  return 0;
}

bool SavableThread::WaitUntilSaved(uint64_t savedTimes, std::chrono::milliseconds timeout) {
  std::unique_lock lock(_gate->mutex);
  _gate->changed.wait_for(lock, timeout, [&] { return _currentSaveTime >= savedTimes || !_isAutoSave; });
  return _currentSaveTime >= savedTimes;
}

uint64_t SavableThread::CompletedPasses() const {
  std::lock_guard lock(_gate->mutex);
  return _passes;
}

bool SavableThread::WaitForPasses(uint64_t passes, std::chrono::milliseconds timeout) {
  std::unique_lock lock(_gate->mutex);
  return _gate->changed.wait_for(lock, timeout, [&] { return _passes >= passes || !_isAutoSave; }) &&
         _passes >= passes;
}

}  // namespace persistence
