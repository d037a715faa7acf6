#pragma once
// A small typed key-value store: values of seven types, each under a 16-bit id, in memory and
// mirrored to one file by a background worker. Every Save and Delete raises the change counter
// SavedTimes; the worker rewrites the file on its next pass after the counter moved. A Get of a
// missing id stores its default in memory without moving the counter, so gets alone never write.
//
// Threads: the game thread makes every call; the worker only reads SavedTimes and copies the
// record through DataSource(). Each change finishes under a lock before the counter is raised,
// and the copy is taken under the same lock, so a written file is always one consistent state.
//
// Dispose() stops the worker without writing pending changes; call WaitUntilSaved first when
// the file must hold the latest state. A file that cannot be decoded is set aside with a
// warning and the store starts empty.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/data_source.h"
#include "persistence/file_interface.h"
#include "persistence/savable_container.h"
#include "persistence/savable_context.h"
#include "persistence/savable_thread.h"

namespace persistence {

class SavableAPI final : public ISavableContainer {
 public:
  SavableAPI(SavableContext context, std::shared_ptr<IFileInterface> file,
             std::chrono::milliseconds pollInterval = SavableThread::kPollInterval);
  ~SavableAPI() override;
  SavableAPI(const SavableAPI&) = delete;
  SavableAPI& operator=(const SavableAPI&) = delete;

  uint64_t SavedTimes() const override { return _savedTimes.load(std::memory_order_acquire); }
  persistence::DataSource DataSource() const override;
  void Dispose();

  // Waits until the file holds every change made so far; false on timeout or when the worker
  // has stopped first.
  bool WaitUntilSaved(std::chrono::milliseconds timeout);
  uint64_t WorkerPasses() const { return _savable->CompletedPasses(); }
  bool WaitForWorkerPasses(uint64_t passes, std::chrono::milliseconds timeout) {
    return _savable->WaitForPasses(passes, timeout);
  }

  // The text ids in insertion order, as they are now.
  std::vector<uint16_t> GetAllIdsOfString() const;

  void SaveInt(uint16_t id, int32_t value);
  void SaveUInt(uint16_t id, uint32_t value);
  void SaveLong(uint16_t id, int64_t value);
  void SaveULong(uint16_t id, uint64_t value);
  void SaveFloat(uint16_t id, float value);
  void SaveDouble(uint16_t id, double value);
  void SaveString(uint16_t id, std::string_view value);
  void SaveString(uint16_t id, const char* value);  // a null text is stored as the empty text

  void DeleteInt(uint16_t id);
  void DeleteUInt(uint16_t id);
  void DeleteLong(uint16_t id);
  void DeleteULong(uint16_t id);
  void DeleteFloat(uint16_t id);
  void DeleteDouble(uint16_t id);
  void DeleteString(uint16_t id);

  int32_t GetInt(uint16_t id, int32_t defaultValue = 0);
  uint32_t GetUInt(uint16_t id, uint32_t defaultValue = 0);
  int64_t GetLong(uint16_t id, int64_t defaultValue = 0);
  uint64_t GetULong(uint16_t id, uint64_t defaultValue = 0);
  double GetFloat(uint16_t id, float defaultValue = 0.0f);  // the stored single widened
  double GetDouble(uint16_t id, double defaultValue = 0.0);
  std::string GetString(uint16_t id, std::string_view defaultValue = {});
  std::string GetString(uint16_t id, const char* defaultValue);  // null reads as the empty text

 private:
  template <class T>
  void Save(uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& values, uint16_t id, T value);
  template <class T>
  void Delete(uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& values, uint16_t id);
  template <class T>
  T Get(uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& values, uint16_t id, T defaultValue);

  std::atomic<uint64_t> _savedTimes{0};
  mutable std::mutex _dataMutex;  // every change and every copy of _data
  persistence::DataSource _data;
  // Last, so it goes first: its destructor waits for a pass under way that reads the fields above.
  std::unique_ptr<SavableThread> _savable;
};

}  // namespace persistence
