#pragma once
// The save file's byte layout: seven sections (int32, uint32, int64, uint64, float, double,
// text), each a 16-bit count, then the values, then the ids; no header. All numbers are
// little-endian; texts are a LEB128 byte length and UTF-8 bytes. The writer pads with zeros to
// a power of two of at least 256 bytes; the reader ignores whatever follows section 7.
#include <cstdint>
#include <span>
#include <vector>

#include "persistence/data_source.h"

namespace persistence {

namespace save_file {

// Fills the counts and arrays of `record` from the bytes. Values past a cut read as defaults;
// a broken text throws SaveFileError.
DataSource Decode(std::span<const uint8_t> bytes, DataSource record);

// The whole file. Throws std::out_of_range when a count exceeds the length of one of its arrays.
std::vector<uint8_t> Encode(const DataSource& record);

}  // namespace save_file

}  // namespace persistence
