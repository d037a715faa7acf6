#pragma once
// The typed store's files on the device's storage. Writes replace the file atomically (a
// temporary file in the same folder, flushed, renamed over the target, folder flushed), so a
// crash mid-write leaves the old content or the new one.
#include <memory>

#include "engine/file_system.h"
#include "persistence/file_interface.h"

namespace persistence {

class DiskFileInterface final : public IFileInterface {
 public:
  DiskFileInterface();
  explicit DiskFileInterface(std::shared_ptr<engine::IFileSystem> fileSystem);

  void WriteBytes(const std::string& filePath, const std::vector<uint8_t>& bytes) override;
  std::vector<uint8_t> ReadBytes(const std::string& filePath) override;
  std::string SetAside(const std::string& filePath) override;

 private:
  std::shared_ptr<engine::IFileSystem> _fileSystem;
};

}  // namespace persistence
