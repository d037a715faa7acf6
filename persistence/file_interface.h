#pragma once
// Whole-file access for the typed store, so tests can stand in for the disk.
#include <cstdint>
#include <string>
#include <vector>

namespace persistence {

class IFileInterface {
 public:
  virtual ~IFileInterface() = default;
  // Replaces the file's whole content. Throws on failure; the store's worker tries again later.
  virtual void WriteBytes(const std::string& filePath, const std::vector<uint8_t>& bytes) = 0;
  // The whole content; empty when there is no file.
  virtual std::vector<uint8_t> ReadBytes(const std::string& filePath) = 0;
  // Moves a file that could not be decoded out of the way without overwriting anything, so the
  // player's data is kept for inspection. Returns where it went; empty when it was not moved.
  virtual std::string SetAside(const std::string& filePath) { return {}; }
};

}  // namespace persistence
