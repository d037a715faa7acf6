#pragma once
// The save file's byte layout: seven sections (int32, uint32, int64, uint64, float, double,
// text), each a 16-bit count, then the values, then the ids; no header. All numbers are
// little-endian; texts are a LEB128 byte length and UTF-8 bytes. The writer pads with zeros to
// a power of two of at least 256 bytes; the reader ignores whatever follows section 7.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "persistence/data_source.h"

namespace persistence {

namespace save_file {

// How far the bytes follow the layout, read strictly (the store's reader is lenient: values past
// a cut read as defaults). `end` is the byte after section 7 when `complete`; otherwise `stop` is
// where the bytes stop making sense, `problem` says why, and `sections` counts the sections read
// whole before it.
struct Layout {
  bool complete = false;
  size_t end = 0;
  size_t stop = 0;
  int sections = 0;
  std::string problem;
  size_t paddingNotZero = 0;  // bytes after section 7 that are not the writer's zero padding
};
Layout Inspect(std::span<const uint8_t> bytes);

// The section names, in file order: "int", "uint", "long", "ulong", "float", "double", "string".
extern const char* const kSectionNames[7];

// Fills the counts and arrays of `record` from the bytes. Values past a cut read as defaults;
// a broken text throws SaveFileError.
DataSource Decode(std::span<const uint8_t> bytes, DataSource record);

// The whole file. Throws std::out_of_range when a count exceeds the length of one of its arrays.
std::vector<uint8_t> Encode(const DataSource& record);

}  // namespace save_file

}  // namespace persistence
