// The save file's byte layout: exact bytes of known stores, and how damaged files decode.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "persistence/byte_reader.h"
#include "persistence/save_file_format.h"

using persistence::DataSource;
using persistence::IntReader;
using persistence::LittleEndianDecoder;
using persistence::SaveFileError;
using persistence::StringReader;
using persistence::UShortReader;
namespace save_file = persistence::save_file;

namespace {

using Bytes = std::vector<uint8_t>;

// Joins the lists in order, so an expected layout can be written section by section.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes Zeros(size_t n) { return Bytes(n, 0); }

// Each call decodes into a fresh store, so a value seen in the result can only come from the given
// bytes or from a default.
DataSource Decode(const Bytes& bytes) { return save_file::Decode(bytes, DataSource{}); }

DataSource IntAndText() {
  DataSource d;
  d.CountInts = 1;
  d.IntIds = {7};
  d.Ints = {5};
  d.CountString = 1;
  d.StringIds = {2};
  d.Strings = {"abc"};
  return d;
}

// The int section is count 1, value 5 in four bytes and id 7 in two. The ten zero bytes are the
// empty counts of the five sections between. The string section is count 1, length 3, the text and
// id 2. That makes 8 + 10 + 8 = 26 bytes, without padding.
const Bytes kIntAndTextEncoded = Cat({{0x01, 0x00, 0x05, 0x00, 0x00, 0x00, 0x07, 0x00},
                                      Zeros(10),
                                      {0x01, 0x00, 0x03, 0x61, 0x62, 0x63, 0x02, 0x00}});

void ExpectEmpty(const DataSource& d) {
  EXPECT_EQ(d.CountInts + d.CountUInts + d.CountLong + d.CountULong + d.CountFloat + d.CountDouble + d.CountString, 0);
  EXPECT_TRUE(d.IntIds.empty() && d.Ints.empty() && d.UIntIds.empty() && d.UInts.empty() && d.LongIds.empty() &&
              d.Longs.empty() && d.ULongIds.empty() && d.ULongs.empty() && d.FloatIds.empty() && d.Floats.empty() &&
              d.DoubleIds.empty() && d.Doubles.empty() && d.StringIds.empty() && d.Strings.empty());
}

TEST(SaveFileFormat, EmptyStoreIs256ZeroBytesAndEmptyOrMissingFilesLoadEmpty) {
  // Seven zero counts fill 14 bytes, and the padding up to 256 is zero as well.
  EXPECT_EQ(save_file::Encode(DataSource{}), Zeros(256));
  // No bytes at all stand for a missing or empty file: each count falls back to 0.
  ExpectEmpty(Decode({}));
  ExpectEmpty(Decode(Zeros(256)));
}

TEST(SaveFileFormat, IntAndTextExampleIsExactAndReadsBack) {
  const Bytes file = save_file::Encode(IntAndText());
  ASSERT_EQ(file.size(), 256u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 26), kIntAndTextEncoded);
  // The 26 encoded bytes and 230 bytes of padding make up the 256.
  EXPECT_EQ(Bytes(file.begin() + 26, file.end()), Zeros(230));

  const DataSource d = Decode(file);
  EXPECT_EQ(d.IntIds, std::vector<uint16_t>{7});
  EXPECT_EQ(d.Ints, std::vector<int32_t>{5});
  EXPECT_EQ(d.StringIds, std::vector<uint16_t>{2});
  EXPECT_EQ(d.Strings, std::vector<std::string>{"abc"});
  EXPECT_EQ(d.CountInts + d.CountString, 2);
  EXPECT_EQ(d.CountUInts + d.CountLong + d.CountULong + d.CountFloat + d.CountDouble, 0);
}

// The last id sits at offsets 24 and 25 of 26. A bounds check that wanted one byte more would turn
// it into the default 0.
TEST(SaveFileFormat, LastSectionEndingAtLastByteLoadsItsLastId) {
  const DataSource d = Decode(kIntAndTextEncoded);  // no padding at all
  EXPECT_EQ(d.StringIds, std::vector<uint16_t>{2});
  EXPECT_EQ(d.Strings, std::vector<std::string>{"abc"});
}

TEST(SaveFileFormat, BytesAfterTheLastSectionAreIgnored) {
  Bytes file = kIntAndTextEncoded;
  // Setting the top bit keeps each added byte nonzero, even after i passes 255 and the cast drops
  // its higher bits. The tail therefore can't be mistaken for zero padding.
  for (int i = 0; i < 300; ++i) file.push_back(static_cast<uint8_t>(0x80 | i));
  const DataSource d = Decode(file);
  EXPECT_EQ(d.Strings, std::vector<std::string>{"abc"});
  EXPECT_EQ(d.StringIds, std::vector<uint16_t>{2});
}

TEST(SaveFileFormat, FileLengthIsSmallestPowerOfTwoOfAtLeast256) {
  // Seven counts take 14 bytes; one text of n bytes (n >= 128) adds a 2-byte prefix, n bytes
  // and a 2-byte id.
  struct Case {
    size_t textLength;
    size_t encoded;
    size_t file;
  };
  // 238 characters give 14 + 2 + 238 + 2 = 256 bytes, which fit exactly and get no padding. One
  // character more gives 257 and doubles the file to 512.
  for (const Case c : {Case{238, 256, 256}, Case{239, 257, 512}, Case{1000, 1018, 1024}, Case{1100, 1118, 2048}}) {
    DataSource d;
    d.CountString = 1;
    d.StringIds = {1};
    d.Strings = {std::string(c.textLength, 'x')};
    const Bytes file = save_file::Encode(d);
    EXPECT_EQ(file.size(), c.file) << c.textLength;
    EXPECT_EQ(file[c.encoded - 1], 0x00);  // high byte of the id
    EXPECT_EQ(file[c.encoded - 2], 0x01);
    // Padding begins right after the id. For the 256-byte case both sides are empty.
    EXPECT_EQ(Bytes(file.begin() + static_cast<long>(c.encoded), file.end()), Zeros(c.file - c.encoded));
  }
}

TEST(SaveFileFormat, TextLengthPrefixIsLeb128OfTheUtf8ByteCount) {
  struct Case {
    size_t length;
    Bytes prefix;
  };
  // Each prefix byte holds seven bits, lowest group first, and its top bit says that another
  // follows. For 300 the low seven bits are 0x2c, stored as 0xac, and 300 >> 7 = 2 is the second
  // byte. 127 is the last length that fits in one byte, and 16384 is the first to need three.
  for (const Case& c : {Case{0, {0x00}}, Case{127, {0x7f}}, Case{128, {0x80, 0x01}}, Case{300, {0xac, 0x02}},
                        Case{16384, {0x80, 0x80, 0x01}}}) {
    DataSource d;
    d.CountString = 1;
    d.StringIds = {0};  // id 0 is an ordinary id
    d.Strings = {std::string(c.length, 'a')};
    const Bytes file = save_file::Encode(d);
    // The prefix starts at offset 14, after six empty counts (12 bytes) and the string count (2
    // bytes).
    EXPECT_EQ(Bytes(file.begin() + 14, file.begin() + 14 + static_cast<long>(c.prefix.size())), c.prefix) << c.length;
    const DataSource back = Decode(file);
    EXPECT_EQ(back.Strings, d.Strings);
    EXPECT_EQ(back.StringIds, std::vector<uint16_t>{0});
  }
}

TEST(SaveFileFormat, Utf8TextsReadBackUnchanged) {
  DataSource d;
  d.CountString = 3;
  d.StringIds = {1, 2, 3};
  d.Strings = {"", "h\xc3\xa9llo \xe2\x9c\x93", "\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xb2"};
  const Bytes file = save_file::Encode(d);
  // Texts lie back to back and their ids follow after the last one, so the second text's prefix
  // comes directly after the empty text. That second text has 7 characters but 10 bytes: the
  // accented letter takes two and the check mark three.
  EXPECT_EQ(file[14], 0x00);  // the empty text is the single byte 0
  EXPECT_EQ(file[15], 10);    // byte count, not character count
  EXPECT_EQ(Decode(file).Strings, d.Strings);
}

TEST(SaveFileFormat, FloatsAndDoublesReadBackBitForBit) {
  // Both lists hold the infinities, NaNs with different payloads, negative zero and the smallest
  // subnormal. A conversion through another type or through text could change these.
  const std::vector<uint32_t> floatBits = {0x7f800000, 0xff800000, 0x7fc00000, 0x7f800001, 0xffc12345,
                                           0x80000000, 0x00000001, 0x3dcccccd};
  const std::vector<uint64_t> doubleBits = {0x7ff0000000000000, 0xfff0000000000000, 0x7ff8000000000000,
                                            0x7ff0000000000001, 0xfff8dead0000beef, 0x8000000000000000,
                                            0x0000000000000001};
  DataSource d;
  for (uint32_t bits : floatBits) {
    // The id is the list's size before the push, so ids run 0, 1, 2 and so on.
    d.FloatIds.push_back(static_cast<uint16_t>(d.FloatIds.size()));
    d.Floats.push_back(std::bit_cast<float>(bits));
  }
  for (uint64_t bits : doubleBits) {
    d.DoubleIds.push_back(static_cast<uint16_t>(d.DoubleIds.size()));
    d.Doubles.push_back(std::bit_cast<double>(bits));
  }
  // The counts are separate fields that pushing to the vectors doesn't update, and Encode goes by
  // them.
  d.CountFloat = static_cast<uint16_t>(d.Floats.size());
  d.CountDouble = static_cast<uint16_t>(d.Doubles.size());

  const DataSource back = Decode(save_file::Encode(d));
  ASSERT_EQ(back.Floats.size(), floatBits.size());
  ASSERT_EQ(back.Doubles.size(), doubleBits.size());
  // Bits are compared because a NaN never equals itself, while -0.0 equals 0.0 and would hide a
  // lost sign.
  for (size_t i = 0; i < floatBits.size(); ++i) EXPECT_EQ(std::bit_cast<uint32_t>(back.Floats[i]), floatBits[i]) << i;
  for (size_t i = 0; i < doubleBits.size(); ++i) {
    EXPECT_EQ(std::bit_cast<uint64_t>(back.Doubles[i]), doubleBits[i]) << i;
  }
}

TEST(SaveFileFormat, AllSevenSectionsKeepTheirOrderAndWidths) {
  DataSource d;
  // The values are picked to expose mistakes: -2 and 0xfffffffe share the same four bytes, -3
  // shows sign extension to eight, and the ulong has eight different bytes, so a wrong byte order
  // shows.
  d.CountInts = 1, d.IntIds = {1}, d.Ints = {-2};
  d.CountUInts = 1, d.UIntIds = {2}, d.UInts = {0xfffffffe};
  d.CountLong = 1, d.LongIds = {3}, d.Longs = {-3};
  d.CountULong = 1, d.ULongIds = {4}, d.ULongs = {0x0102030405060708};
  d.CountFloat = 1, d.FloatIds = {5}, d.Floats = {1.0f};
  d.CountDouble = 1, d.DoubleIds = {6}, d.Doubles = {-2.0};
  d.CountString = 1, d.StringIds = {0xffff}, d.Strings = {"z"};
  const Bytes expected = Cat({{1, 0, 0xfe, 0xff, 0xff, 0xff, 1, 0},
                              {1, 0, 0xfe, 0xff, 0xff, 0xff, 2, 0},
                              {1, 0, 0xfd, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 3, 0},
                              {1, 0, 8, 7, 6, 5, 4, 3, 2, 1, 4, 0},
                              {1, 0, 0x00, 0x00, 0x80, 0x3f, 5, 0},
                              {1, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xc0, 6, 0},
                              {1, 0, 1, 'z', 0xff, 0xff}});
  const Bytes file = save_file::Encode(d);
  // The seven sections take 8 + 8 + 12 + 12 + 8 + 12 + 6 = 66 bytes; what follows them is padding.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + static_cast<long>(expected.size())), expected);
  const DataSource back = Decode(file);
  EXPECT_EQ(back.Ints, d.Ints);
  EXPECT_EQ(back.UInts, d.UInts);
  EXPECT_EQ(back.Longs, d.Longs);
  EXPECT_EQ(back.ULongs, d.ULongs);
  EXPECT_EQ(back.Floats, d.Floats);
  EXPECT_EQ(back.Doubles, d.Doubles);
  EXPECT_EQ(back.StringIds, d.StringIds);
}

TEST(SaveFileFormat, FileCutInsideAValueTakesDefaultsWithoutAdvancing) {
  // Cut after two bytes of the value 5: the value cannot be read and stays put, so the id reads
  // the two bytes that remain; every later count reads as 0.
  const DataSource cut = Decode({0x01, 0x00, 0x05, 0x00});
  EXPECT_EQ(cut.CountInts, 1);
  EXPECT_EQ(cut.Ints, std::vector<int32_t>{0});
  EXPECT_EQ(cut.IntIds, std::vector<uint16_t>{5});
  EXPECT_EQ(cut.CountString, 0);
  EXPECT_TRUE(cut.Strings.empty());

  // Every prefix of a real file loads without an error, except cuts inside the text's bytes
  // (offsets 21 to 23), which are a text running past the end.
  const Bytes file = save_file::Encode(IntAndText());
  for (size_t n = 0; n <= kIntAndTextEncoded.size(); ++n) {
    const Bytes prefix(file.begin(), file.begin() + static_cast<long>(n));
    // Offset 20 holds the length 3. With 21 to 23 bytes the length is known but the text is
    // incomplete, which is an error. With 20 the length itself is missing and the text defaults to
    // empty; with 24 only the id is missing.
    if (n >= 21 && n <= 23) {
      EXPECT_THROW(Decode(prefix), SaveFileError) << n;
      continue;
    }
    const DataSource d = Decode(prefix);
    // Even in a cut file the vectors are as long as their counts say, because missing values are
    // filled with defaults.
    EXPECT_EQ(d.Ints.size(), d.CountInts) << n;
    EXPECT_EQ(d.Strings.size(), d.CountString) << n;
  }
}

TEST(SaveFileFormat, BrokenTextsThrow) {
  // Six zero counts lead the decoder straight to the string section, where each case then declares
  // one text.
  const Bytes sixEmptySections = Zeros(12);
  // The first prefix still continues after five bytes, which already hold 35 bits. The second
  // announces five bytes where two remain. The third asks for another byte at the end of the data.
  const std::vector<Bytes> broken = {
      Cat({sixEmptySections, {1, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}}),  // prefix of six bytes
      Cat({sixEmptySections, {1, 0, 0x05, 'a', 'b'}}),                      // text past the end
      Cat({sixEmptySections, {1, 0, 0x80}}),                                // prefix past the end
  };
  for (const Bytes& b : broken) EXPECT_THROW(Decode(b), SaveFileError);
}

TEST(ByteReaders, ReadDefaultsWithoutAdvancingWhenTooFewBytesRemain) {
  const Bytes bytes = {0x01, 0x02, 0x03};
  // The three readers share this decoder and its position, so what one consumes is gone for the
  // others.
  LittleEndianDecoder decoder(bytes);
  IntReader ints(decoder);
  UShortReader ushorts(decoder);
  StringReader strings(decoder);
  EXPECT_FALSE(ints.IsAbleToRead());
  EXPECT_EQ(ints.Read(), 0);
  EXPECT_EQ(decoder.Position(), 0u);
  // The failed int read left both bytes in place; the low byte comes first, giving 0x0201.
  EXPECT_EQ(ushorts.Read(), 0x0201);
  // One byte is enough for a text's length prefix, so this is true although that byte, 3,
  // announces more than remains. It doesn't promise a readable text.
  EXPECT_TRUE(strings.IsAbleToRead());
  EXPECT_FALSE(ushorts.IsAbleToRead());
  EXPECT_EQ(ushorts.Read(), 0);
  EXPECT_EQ(decoder.Position(), 2u);
}

// The count, not the vector's length, decides how many entries are written. The second value is
// missing here, and encoding throws instead of writing a shortened section.
TEST(SaveFileFormat, CountBeyondArrayLengthFailsToEncode) {
  DataSource d;
  d.CountLong = 2;
  d.LongIds = {1, 2};
  d.Longs = {1};
  EXPECT_THROW(save_file::Encode(d), std::out_of_range);
}

}  // namespace
