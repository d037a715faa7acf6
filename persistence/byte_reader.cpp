/*
 * Assembles integers and texts from single bytes, moving the decoder's position past what it has
 * consumed.
 */
#include "persistence/byte_reader.h"

namespace persistence {

uint64_t LittleEndianDecoder::ReadUnsigned(size_t width) {
  uint64_t value = 0;
  // The bytes 34 12 (hex) give 0x1234. The cast comes before the shift because shifts reach 56
  // bits for a width of 8, the largest allowed.
  for (size_t i = 0; i < width; ++i) value |= static_cast<uint64_t>(_bytes[_position + i]) << (8 * i);
  _position += width;
  return value;
}

std::string LittleEndianDecoder::ReadText() {
  uint64_t length = 0;
  for (int group = 0;; ++group) {
    if (group == 5) throw SaveFileError("text length prefix longer than 5 bytes");
    if (Remaining() == 0) throw SaveFileError("text length prefix runs past the end of the file");
    const uint8_t byte = ReadByte();
    // Seven bits per byte, lowest group first: AC 02 (hex) gives 44 + 2 * 128 = 300.
    length |= static_cast<uint64_t>(byte & 0x7f) << (7 * group);
    if ((byte & 0x80) == 0) break;
  }
  // Checked before the string is built, so a corrupt length neither reads past the bytes nor
  // allocates for them.
  if (length > Remaining()) throw SaveFileError("text runs past the end of the file");
  std::string text(reinterpret_cast<const char*>(_bytes.data() + _position), static_cast<size_t>(length));
  _position += static_cast<size_t>(length);
  return text;
}

std::string StringReader::Read() {
  if (!IsAbleToRead()) return {};
  return _reader.ReadText();
}

}  // namespace persistence
