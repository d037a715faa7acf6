#include "persistence/savable_thread.h"

#include <exception>
#include <utility>

#include "engine/log.h"
#include "engine/thread_pool.h"
#include "persistence/save_file_format.h"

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
  uint64_t generation = 0;
  {
    std::lock_guard lock(_gate->mutex);
    if (_isAutoSave) {
      engine::Log::Warning("Thread is already started");
      return;
    }
    _isAutoSave = true;
    generation = ++_generation;
  }
  engine::ThreadPool::Shared().Post([gate = _gate, self = this, generation] {
    {
      std::unique_lock lock(gate->mutex);
      // A worker stopped and restarted at once may still be finishing its pass; never let two
      // write the same file.
      gate->changed.wait(lock, [&] { return !gate->ownerAlive || gate->activeWorkers == 0; });
      if (!gate->ownerAlive) return;
      ++gate->activeWorkers;
    }
    self->AutoSave(generation);
    std::lock_guard lock(gate->mutex);
    --gate->activeWorkers;
    gate->changed.notify_all();
  });
}

void SavableThread::Dispose() {
  std::lock_guard lock(_gate->mutex);
  _isAutoSave = false;
  _gate->changed.notify_all();
}

void SavableThread::AutoSave(uint64_t generation) {
  std::unique_lock lock(_gate->mutex);
  while (IsRunning(generation)) {
    const uint64_t current = _currentSaveTime;
    lock.unlock();
    // The counter is read before the record is copied, so a change that lands during the write
    // leaves the counter ahead of what was written and the next pass writes again.
    const uint64_t seen = _container.SavedTimes();
    uint64_t reflected = current;
    if (seen > current) {
      try {
        WriteFile();
        reflected = seen;
        if (_failing) engine::Log::Info("Save file written again after failed attempts");
        _failing = false;
      } catch (const std::exception& error) {
        reflected = 0;
        if (!_failing) engine::Log::WarningF("Save file write failed, retrying: {}", error.what());
        _failing = true;
      } catch (...) {
        reflected = 0;
        _failing = true;
      }
    }
    lock.lock();
    _currentSaveTime = reflected;
    ++_passes;
    _gate->changed.notify_all();
    _gate->changed.wait_for(lock, _pollInterval, [&] { return !IsRunning(generation); });
  }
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
