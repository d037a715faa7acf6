#pragma once
// Little-endian encoding into a growable buffer whose capacity starts at 256 bytes and doubles
// whenever a write would overflow it. Bytes() hands out the whole buffer, capacity included, so
// the encoded data is followed by zero bytes up to a power of two.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/bit_cast.h"

namespace persistence {

class LittleEndianEncoder {
 public:
  static constexpr size_t kInitialCapacity = 256;

  void WriteUnsigned(uint64_t value, size_t width);
  template <class T>
  void WriteValue(T value) {
    if constexpr (sizeof(T) == 2) WriteUnsigned(engine::BitCast<uint16_t>(value), 2);
    else if constexpr (sizeof(T) == 4) WriteUnsigned(engine::BitCast<uint32_t>(value), 4);
    else WriteUnsigned(engine::BitCast<uint64_t>(value), 8);
  }
  // The byte length as unsigned LEB128, then the bytes.
  void WriteText(std::string_view utf8);

  size_t Length() const { return _length; }
  size_t Capacity() const { return _buffer.size(); }
  // The whole underlying buffer: encoded bytes, then zeros up to the capacity.
  std::vector<uint8_t> TakeBytes();

 private:
  void Reserve(size_t extra);
  std::vector<uint8_t> _buffer;
  size_t _length = 0;
};

}  // namespace persistence
