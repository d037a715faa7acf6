/*
 * Turns a store record into the save file's bytes and back, and checks bytes against the same
 * layout without building a record. Encode and Decode each walk the seven value types in one fixed
 * order through a section template, with a single encoder or decoder carrying the position from
 * section to section. Inspect walks the raw bytes itself and reports the first place where they
 * break off. The section order and value widths are therefore spelled out separately in all three
 * functions, and a change to one must be made in the others.
 */
#include "persistence/save_file_format.h"

#include <fmt/format.h>

#include <stdexcept>
#include <string>
#include <type_traits>

#include "persistence/byte_reader.h"
#include "persistence/little_endian_encoder.h"
#include "persistence/savable_api_utils.h"

namespace persistence {

namespace save_file {
namespace {

// Both readers draw on the same decoder, so the order of the reads is the file's order: count, all
// values, then all ids. The count read here sizes both arrays.
template <class T, class Reader>
void ReadSection(LittleEndianDecoder& decoder, UShortReader& ushortReader, uint16_t& count, std::vector<T>& values,
                 std::vector<uint16_t>& ids) {
  Reader valueReader(decoder);
  count = ushortReader.Read();
  values = SavableAPIUtils::Create<T>(count, valueReader);
  ids = SavableAPIUtils::Create<uint16_t>(count, ushortReader);
}

template <class T>
void WriteValue(LittleEndianEncoder& encoder, const T& value) {
  if constexpr (std::is_same_v<T, std::string>) encoder.WriteText(value);
  else encoder.WriteValue(value);
}

// Entries beyond `count` are left out of the file. An empty section is just its two count bytes,
// whatever the arrays hold.
template <class T>
void WriteSection(LittleEndianEncoder& encoder, uint16_t count, const std::vector<T>& values,
                  const std::vector<uint16_t>& ids) {
  encoder.WriteUnsigned(count, 2);
  if (count == 0) return;
  // .at() tests every access: a count beyond an array's length is an error, not a read past it.
  for (uint16_t i = 0; i < count; ++i) WriteValue(encoder, values.at(i));
  for (uint16_t i = 0; i < count; ++i) encoder.WriteUnsigned(ids.at(i), 2);
}

}  // namespace

const char* const kSectionNames[7] = {"int", "uint", "long", "ulong", "float", "double", "string"};

// `at` never passes the end of the bytes, so `bytes.size() - at` cannot wrap below zero; each
// advance is checked first. Empty input stops at 0 with no sections read.
Layout Inspect(std::span<const uint8_t> bytes) {
  constexpr size_t kWidths[7] = {4, 4, 8, 8, 4, 8, 0};  // 0: texts, each its own length
  Layout layout;
  size_t at = 0;
  const auto stop = [&](size_t where, std::string why) {
    layout.stop = where;
    layout.problem = std::move(why);
    return layout;
  };
  for (int section = 0; section < 7; ++section) {
    const char* name = kSectionNames[section];
    if (bytes.size() - at < 2) {
      return stop(at, fmt::format("the file ends where the count of the {} section should be", name));
    }
    // Low byte first: bytes 02 01 give 2 + 256 = 258.
    const size_t count = bytes[at] | size_t{bytes[at + 1]} << 8;
    const size_t start = at;
    at += 2;
    if (kWidths[section] != 0) {
      // Each entry takes its value plus a 2-byte id, so 3 longs need 3 * (8 + 2) = 30 bytes.
      const size_t need = count * (kWidths[section] + 2);
      if (bytes.size() - at < need) {
        return stop(start, fmt::format("the {} section's count, {}, needs {} bytes and {} remain", name, count, need,
                                       bytes.size() - at));
      }
      at += need;
    } else {
      for (size_t i = 0; i < count; ++i) {
        const size_t textStart = at;
        uint64_t length = 0;
        int group = 0;
        for (;; ++group) {
          if (group == 5) return stop(textStart, fmt::format("text {} of {} has a length prefix longer than 5 bytes", i, count));
          if (at >= bytes.size()) return stop(textStart, fmt::format("text {} of {} ends inside its length", i, count));
          const uint8_t b = bytes[at++];
          // Seven bits per byte, lowest group first: AC 02 gives 44 + (2 << 7) = 300. Five groups
          // make at most 35 bits, which fit the 64-bit length.
          length |= uint64_t{b & 0x7fu} << (7 * group);
          if ((b & 0x80) == 0) break;
        }
        // Compared before the cast and the advance, so an oversized length can neither be
        // truncated nor move `at` past the end.
        if (length > bytes.size() - at) {
          return stop(textStart, fmt::format("text {} of {} is {} bytes long and {} remain", i, count, length,
                                             bytes.size() - at));
        }
        at += static_cast<size_t>(length);
      }
      if (bytes.size() - at < 2 * count) {
        return stop(start, fmt::format("the ids of the {} section need {} bytes and {} remain", name, 2 * count,
                                       bytes.size() - at));
      }
      at += 2 * count;
    }
    layout.sections = section + 1;
  }
  layout.complete = true;
  layout.end = at;
  // Stray bytes are only counted; the layout still reports complete, and the caller decides what
  // they mean.
  for (size_t i = at; i < bytes.size(); ++i) layout.paddingNotZero += bytes[i] != 0;
  return layout;
}

DataSource Decode(std::span<const uint8_t> bytes, DataSource record) {
  LittleEndianDecoder decoder(bytes);
  UShortReader ushortReader(decoder);
  ReadSection<int32_t, IntReader>(decoder, ushortReader, record.CountInts, record.Ints, record.IntIds);
  ReadSection<uint32_t, UIntReader>(decoder, ushortReader, record.CountUInts, record.UInts, record.UIntIds);
  ReadSection<int64_t, LongReader>(decoder, ushortReader, record.CountLong, record.Longs, record.LongIds);
  ReadSection<uint64_t, ULongReader>(decoder, ushortReader, record.CountULong, record.ULongs, record.ULongIds);
  ReadSection<float, FloatReader>(decoder, ushortReader, record.CountFloat, record.Floats, record.FloatIds);
  ReadSection<double, DoubleReader>(decoder, ushortReader, record.CountDouble, record.Doubles, record.DoubleIds);
  ReadSection<std::string, StringReader>(decoder, ushortReader, record.CountString, record.Strings, record.StringIds);
  return record;
}

std::vector<uint8_t> Encode(const DataSource& record) {
  LittleEndianEncoder encoder;
  WriteSection(encoder, record.CountInts, record.Ints, record.IntIds);
  WriteSection(encoder, record.CountUInts, record.UInts, record.UIntIds);
  WriteSection(encoder, record.CountLong, record.Longs, record.LongIds);
  WriteSection(encoder, record.CountULong, record.ULongs, record.ULongIds);
  WriteSection(encoder, record.CountFloat, record.Floats, record.FloatIds);
  WriteSection(encoder, record.CountDouble, record.Doubles, record.DoubleIds);
  WriteSection(encoder, record.CountString, record.Strings, record.StringIds);
  return encoder.TakeBytes();
}

}  // namespace save_file

}  // namespace persistence
