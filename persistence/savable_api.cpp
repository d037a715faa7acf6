/*
 * Holds the typed values in _data and runs the typed saves, deletes and gets through three
 * templates that apply the shared array operations under _dataMutex. Saves and deletes then raise
 * _savedTimes, which the worker in _savable compares with the value its file reflects; when it is
 * ahead, the worker copies _data through DataSource() and writes the file. Construction loads the
 * file before the worker starts.
 */
#include "persistence/savable_api.h"

#include <exception>
#include <utility>

#include "engine/log.h"
#include "persistence/byte_reader.h"
#include "persistence/savable_api_utils.h"

namespace persistence {

SavableAPI::SavableAPI(SavableContext context, std::shared_ptr<IFileInterface> file,
                       std::chrono::milliseconds pollInterval) {
  const std::string path = context.SourceFilePath;
  // The worker object keeps a reference to this store but does not call back into it until
  // StartAutoSave, so _data can be filled below without the lock.
  _savable = std::make_unique<SavableThread>(std::move(context), file, *this, pollInterval);
  try {
    _data = _savable->ReadFile(persistence::DataSource{});
  } catch (const std::exception& error) {
    // Undecodable or unreadable: either way the file is moved out of the way first, so the first
    // write of the empty store cannot replace the player's data.
    const char* what = dynamic_cast<const SaveFileError*>(&error) ? "decoded" : "read";
    const std::string aside = file->SetAside(path);
    if (aside.empty()) {
      engine::Log::WarningF("Save file {} could not be {} ({}); starting empty", path, what, error.what());
    } else {
      engine::Log::WarningF("Save file {} could not be {} ({}); kept aside as {}, starting empty", path, what,
                            error.what(), aside);
    }
    _data = persistence::DataSource{};
  }
  // The counter and the worker's own mark both start at 0, so loading alone writes nothing; the
  // first Save or Delete does.
  _savable->StartAutoSave();
}

SavableAPI::~SavableAPI() { _savable.reset(); }

persistence::DataSource SavableAPI::DataSource() const {
  std::lock_guard lock(_dataMutex);
  return _data;
}

void SavableAPI::Dispose() { _savable->Dispose(); }

// The target is the counter at the time of the call: after 5 changes it waits for mark 5, and
// later saves do not extend the wait.
bool SavableAPI::WaitUntilSaved(std::chrono::milliseconds timeout) {
  return _savable->WaitUntilSaved(SavedTimes(), timeout);
}

std::vector<uint16_t> SavableAPI::GetAllIdsOfString() const {
  std::lock_guard lock(_dataMutex);
  return _data.StringIds;
}

template <class T>
void SavableAPI::Save(uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& values, uint16_t id, T value) {
  {
    std::lock_guard lock(_dataMutex);
    SavableAPIUtils::Update(count, ids, values, id, std::move(value));
  }
  // Raised only after the change is in _data. The other way round, the worker could see 5, copy
  // the record as it was at 4 and take 5 as written, leaving the change out of the file until
  // another one came.
  _savedTimes.fetch_add(1, std::memory_order_acq_rel);
}

template <class T>
void SavableAPI::Delete(uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& values, uint16_t id) {
  {
    std::lock_guard lock(_dataMutex);
    SavableAPIUtils::Delete(ids, values, count, id);
  }
  // Raised even when the id was absent, which can cost one rewrite of unchanged content.
  _savedTimes.fetch_add(1, std::memory_order_acq_rel);
}

// Not const, since a miss appends the default. When the type is full the append is refused, but
// the default is still returned.
template <class T>
T SavableAPI::Get(uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& values, uint16_t id, T defaultValue) {
  std::lock_guard lock(_dataMutex);
  return SavableAPIUtils::GetValue(count, ids, values, id, std::move(defaultValue));
}

// Only references to the _data fields are formed here, before the lock; their contents are touched
// inside the template, which holds it.
void SavableAPI::SaveInt(uint16_t id, int32_t value) { Save(_data.CountInts, _data.IntIds, _data.Ints, id, value); }
void SavableAPI::SaveUInt(uint16_t id, uint32_t value) { Save(_data.CountUInts, _data.UIntIds, _data.UInts, id, value); }
void SavableAPI::SaveLong(uint16_t id, int64_t value) { Save(_data.CountLong, _data.LongIds, _data.Longs, id, value); }
void SavableAPI::SaveULong(uint16_t id, uint64_t value) {
  Save(_data.CountULong, _data.ULongIds, _data.ULongs, id, value);
}
void SavableAPI::SaveFloat(uint16_t id, float value) { Save(_data.CountFloat, _data.FloatIds, _data.Floats, id, value); }
void SavableAPI::SaveDouble(uint16_t id, double value) {
  Save(_data.CountDouble, _data.DoubleIds, _data.Doubles, id, value);
}
void SavableAPI::SaveString(uint16_t id, std::string_view value) {
  Save(_data.CountString, _data.StringIds, _data.Strings, id, std::string(value));
}
// A string_view must not be built from a null pointer; the view made here also selects the other
// overload rather than this one again.
void SavableAPI::SaveString(uint16_t id, const char* value) {
  SaveString(id, value ? std::string_view(value) : std::string_view());
}

void SavableAPI::DeleteInt(uint16_t id) { Delete(_data.CountInts, _data.IntIds, _data.Ints, id); }
void SavableAPI::DeleteUInt(uint16_t id) { Delete(_data.CountUInts, _data.UIntIds, _data.UInts, id); }
void SavableAPI::DeleteLong(uint16_t id) { Delete(_data.CountLong, _data.LongIds, _data.Longs, id); }
void SavableAPI::DeleteULong(uint16_t id) { Delete(_data.CountULong, _data.ULongIds, _data.ULongs, id); }
void SavableAPI::DeleteFloat(uint16_t id) { Delete(_data.CountFloat, _data.FloatIds, _data.Floats, id); }
void SavableAPI::DeleteDouble(uint16_t id) { Delete(_data.CountDouble, _data.DoubleIds, _data.Doubles, id); }
void SavableAPI::DeleteString(uint16_t id) { Delete(_data.CountString, _data.StringIds, _data.Strings, id); }

int32_t SavableAPI::GetInt(uint16_t id, int32_t defaultValue) {
  return Get(_data.CountInts, _data.IntIds, _data.Ints, id, defaultValue);
}
uint32_t SavableAPI::GetUInt(uint16_t id, uint32_t defaultValue) {
  return Get(_data.CountUInts, _data.UIntIds, _data.UInts, id, defaultValue);
}
int64_t SavableAPI::GetLong(uint16_t id, int64_t defaultValue) {
  return Get(_data.CountLong, _data.LongIds, _data.Longs, id, defaultValue);
}
uint64_t SavableAPI::GetULong(uint16_t id, uint64_t defaultValue) {
  return Get(_data.CountULong, _data.ULongIds, _data.ULongs, id, defaultValue);
}
// Widening keeps the single's rounding: a stored 0.1f comes back as about 0.10000000149, not 0.1.
double SavableAPI::GetFloat(uint16_t id, float defaultValue) {
  return Get(_data.CountFloat, _data.FloatIds, _data.Floats, id, defaultValue);
}
double SavableAPI::GetDouble(uint16_t id, double defaultValue) {
  return Get(_data.CountDouble, _data.DoubleIds, _data.Doubles, id, defaultValue);
}
std::string SavableAPI::GetString(uint16_t id, std::string_view defaultValue) {
  return Get(_data.CountString, _data.StringIds, _data.Strings, id, std::string(defaultValue));
}
std::string SavableAPI::GetString(uint16_t id, const char* defaultValue) {
  return GetString(id, defaultValue ? std::string_view(defaultValue) : std::string_view());
}

}  // namespace persistence
