#pragma once
// Generic operations over one value type of the store: its count, id array and value array,
// passed by reference so that an operation can replace them. Every value type uses the same
// code; none has a special case.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "persistence/byte_reader.h"

namespace persistence {

class SavableAPIUtils {
 public:
  SavableAPIUtils() = delete;

  static constexpr uint16_t kMaxEntries = std::numeric_limits<uint16_t>::max();

  // Replaces the value of id in place (it keeps its position), or appends (id, value) at the
  // end. A type that already holds kMaxEntries entries refuses a new id with an error line,
  // since its count is 16 bits wide.
  template <class T>
  static void Update(uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& array, uint16_t id, T value) {
    const size_t scan = std::min<size_t>(count, std::min(ids.size(), array.size()));
    for (size_t i = 0; i < scan; ++i) {
      if (ids[i] == id) {
        array[i] = std::move(value);
        return;
      }
    }
    if (count == kMaxEntries) {
      engine::Log::ErrorF("Save store: no room for id {}, a type holds at most {} entries", id, kMaxEntries);
      return;
    }
    std::vector<uint16_t> newIds(ids.begin(), ids.begin() + std::min<size_t>(count, ids.size()));
    std::vector<T> newArray(array.begin(), array.begin() + std::min<size_t>(count, array.size()));
    newIds.resize(count);
    newArray.resize(count);
    newIds.push_back(id);
    newArray.push_back(std::move(value));
    ++count;
    ids = std::move(newIds);
    array = std::move(newArray);
  }

  // Removes the last entry with this id; later entries move up one place. Nothing when absent.
  template <class T>
  static void Delete(std::vector<uint16_t>& ids, std::vector<T>& array, uint16_t& countArray, uint16_t id) {
    size_t found = ids.size();
    for (size_t i = 0; i < ids.size(); ++i) {
      if (ids[i] == id) found = i;
    }
    if (found == ids.size()) return;
    std::vector<uint16_t> newIds = ids;
    std::vector<T> newArray = array;
    newIds.erase(newIds.begin() + static_cast<std::ptrdiff_t>(found));
    if (found < newArray.size()) newArray.erase(newArray.begin() + static_cast<std::ptrdiff_t>(found));
    countArray = static_cast<uint16_t>(ids.size() - 1);
    ids = std::move(newIds);
    array = std::move(newArray);
  }

  // The value of the first entry with this id; when there is none, stores defaultValue under
  // the id and returns it.
  template <class T>
  static T GetValue(uint16_t& count, std::vector<uint16_t>& ids, std::vector<T>& array, uint16_t id, T defaultValue) {
    for (size_t i = 0; i < ids.size() && i < array.size(); ++i) {
      if (ids[i] == id) return array[i];
    }
    Update(count, ids, array, id, defaultValue);
    return defaultValue;
  }

  // count values, read in order. The reader gives defaults once the bytes run out.
  template <class T>
  static std::vector<T> Create(uint16_t count, IByteReader<T>& reader) {
    std::vector<T> values;
    values.reserve(count);
    for (uint16_t i = 0; i < count; ++i) values.push_back(reader.Read());
    return values;
  }
};

}  // namespace persistence
