#pragma once
// The typed store's content: for each of seven value types a count, an id array and a value
// array, entry i being (ids[i], values[i]) in first-insertion order. The seven types are separate
// id spaces. Copies are deep: a copy never changes when the store changes afterwards.
#include <cstdint>
#include <string>
#include <vector>

namespace persistence {

struct DataSource {
  uint16_t CountInts = 0;
  uint16_t CountUInts = 0;
  uint16_t CountLong = 0;
  uint16_t CountULong = 0;
  uint16_t CountFloat = 0;
  uint16_t CountDouble = 0;
  uint16_t CountString = 0;
  std::vector<uint16_t> IntIds;
  std::vector<int32_t> Ints;
  std::vector<uint16_t> UIntIds;
  std::vector<uint32_t> UInts;
  std::vector<uint16_t> LongIds;
  std::vector<int64_t> Longs;
  std::vector<uint16_t> ULongIds;
  std::vector<uint64_t> ULongs;
  std::vector<uint16_t> FloatIds;
  std::vector<float> Floats;
  std::vector<uint16_t> DoubleIds;
  std::vector<double> Doubles;
  std::vector<uint16_t> StringIds;
  std::vector<std::string> Strings;
};

}  // namespace persistence
