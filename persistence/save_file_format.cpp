/*
 * Turns the record into one byte sequence and back. Seven sections, one per value type, follow
 * each other in a fixed order without type tags, so Encode and Decode must list them alike;
 * swapping two in one of them would read values as the wrong type. Each section is a 16-bit count,
 * then the values, then the ids. Decoding stops after the seventh section, so the encoder's
 * trailing zeros do no harm.
 */
#include "persistence/save_file_format.h"

#include <stdexcept>
#include <string>
#include <type_traits>

#include "persistence/byte_reader.h"
#include "persistence/little_endian_encoder.h"
#include "persistence/savable_api_utils.h"

namespace persistence {

namespace save_file {
namespace {

// Both readers work on one decoder and so share its position, which is why the ids can be read
// only after the values.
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

// One int 5 under id 7 becomes 01 00, 05 00 00 00, 07 00; an empty section is its two count bytes
// alone.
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

// The record is this function's own, so an error thrown part-way never hands out half-filled
// content.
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

// Seven empty sections take 14 bytes, which TakeBytes returns as 256.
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
