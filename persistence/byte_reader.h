#pragma once
// Decoding of the save file: one little-endian decoder over the file's bytes, and one small
// reader per value type over that decoder. All readers advance the same position. A fixed-size
// value that no longer fits reads as its default without advancing, so a file cut short still
// loads; a text whose length prefix is broken or whose bytes run past the end throws
// SaveFileError.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/bit_cast.h"

namespace persistence {

class SaveFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Little-endian decoding over a byte range that the caller keeps alive.
class LittleEndianDecoder {
 public:
  explicit LittleEndianDecoder(std::span<const uint8_t> bytes) : _bytes(bytes) {}

  size_t Position() const { return _position; }
  size_t Remaining() const { return _bytes.size() - _position; }

  // Callers check Remaining() first; these assume the bytes are there.
  uint64_t ReadUnsigned(size_t width);
  uint8_t ReadByte() { return _bytes[_position++]; }
  // The length prefix (unsigned LEB128, at most 5 bytes) and that many bytes.
  std::string ReadText();

 private:
  std::span<const uint8_t> _bytes;
  size_t _position = 0;
};

template <class T>
class IByteReader {
 public:
  virtual ~IByteReader() = default;
  // The next value, or T's default (without advancing) when it cannot be read.
  virtual T Read() = 0;
  // Whether enough bytes remain for one value.
  virtual bool IsAbleToRead() = 0;
};

// The readers of fixed-size values differ only in their type; T's width is its size.
template <class T>
class FixedSizeReader : public IByteReader<T> {
 public:
  explicit FixedSizeReader(LittleEndianDecoder& reader) : _reader(reader) {}

  T Read() override {
    if (!IsAbleToRead()) return T{};
    const uint64_t raw = _reader.ReadUnsigned(sizeof(T));
    if constexpr (sizeof(T) == 2) return engine::BitCast<T>(static_cast<uint16_t>(raw));
    else if constexpr (sizeof(T) == 4) return engine::BitCast<T>(static_cast<uint32_t>(raw));
    else return engine::BitCast<T>(raw);
  }
  bool IsAbleToRead() override { return _reader.Remaining() >= sizeof(T); }

 protected:
  LittleEndianDecoder& _reader;
};

class UShortReader final : public FixedSizeReader<uint16_t> {
  using FixedSizeReader::FixedSizeReader;
};
class IntReader final : public FixedSizeReader<int32_t> {
  using FixedSizeReader::FixedSizeReader;
};
class UIntReader final : public FixedSizeReader<uint32_t> {
  using FixedSizeReader::FixedSizeReader;
};
class LongReader final : public FixedSizeReader<int64_t> {
  using FixedSizeReader::FixedSizeReader;
};
class ULongReader final : public FixedSizeReader<uint64_t> {
  using FixedSizeReader::FixedSizeReader;
};
class FloatReader final : public FixedSizeReader<float> {
  using FixedSizeReader::FixedSizeReader;
};
class DoubleReader final : public FixedSizeReader<double> {
  using FixedSizeReader::FixedSizeReader;
};

class StringReader final : public IByteReader<std::string> {
 public:
  explicit StringReader(LittleEndianDecoder& reader) : _reader(reader) {}
  std::string Read() override;
  // One byte is enough to start a text (the empty text is the single byte 0).
  bool IsAbleToRead() override { return _reader.Remaining() >= 1; }

 private:
  LittleEndianDecoder& _reader;
};

}  // namespace persistence
