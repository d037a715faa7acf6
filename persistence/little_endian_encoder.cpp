/*
 * Encodes numbers and texts little-endian at _length, where each write first has Reserve make room
 * and then advances _length, until TakeBytes hands the buffer over and leaves the encoder empty
 * for new use.
 */
#include "persistence/little_endian_encoder.h"

#include <cstring>
#include <stdexcept>
#include <utility>

namespace persistence {

// A full buffer doubles: at length 250, 10 more bytes need 260, so 256 grows to 512.
void LittleEndianEncoder::Reserve(size_t extra) {
  const size_t needed = _length + extra;
  if (needed <= _buffer.size()) return;
  size_t capacity = _buffer.empty() ? kInitialCapacity : _buffer.size();
  while (capacity < needed) capacity *= 2;
  _buffer.resize(capacity);  // new bytes are zero
}

void LittleEndianEncoder::WriteUnsigned(uint64_t value, size_t width) {
  Reserve(width);
  for (size_t i = 0; i < width; ++i) _buffer[_length + i] = static_cast<uint8_t>(value >> (8 * i));
  _length += width;
}

void LittleEndianEncoder::WriteText(std::string_view utf8) {
  // Five 7-bit groups hold 35 bits, but readers of this format take the length as a signed
  // 32-bit number.
  if (utf8.size() > 0x7fffffffu) throw std::length_error("text too long for the save file");
  uint8_t prefix[5];
  size_t prefixLength = 0;
  uint64_t length = utf8.size();
  // Low groups go first, with 0x80 marking that more follow: 300 becomes 0xAC 0x02, and length 0
  // still yields one zero byte.
  do {
    uint8_t byte = length & 0x7f;
    length >>= 7;
    if (length != 0) byte |= 0x80;
    prefix[prefixLength++] = byte;
  } while (length != 0);
  Reserve(prefixLength + utf8.size());
  std::memcpy(_buffer.data() + _length, prefix, prefixLength);
  _length += prefixLength;
  if (!utf8.empty()) std::memcpy(_buffer.data() + _length, utf8.data(), utf8.size());
  _length += utf8.size();
}

std::vector<uint8_t> LittleEndianEncoder::TakeBytes() {
  if (_buffer.empty()) _buffer.resize(kInitialCapacity);
  _length = 0;
  return std::exchange(_buffer, {});
}

}  // namespace persistence
