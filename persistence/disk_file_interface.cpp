#include "persistence/disk_file_interface.h"
#include "engine/file_system.h"

#include <stdexcept>
#include <utility>

namespace persistence {

DiskFileInterface::DiskFileInterface() : _fileSystem(std::make_shared<engine::DiskFileSystem>()) {}

DiskFileInterface::DiskFileInterface(std::shared_ptr<engine::IFileSystem> fileSystem)
    : _fileSystem(std::move(fileSystem)) {}

void DiskFileInterface::WriteBytes(const std::string& filePath, const std::vector<uint8_t>& bytes) {
  const std::string content(bytes.begin(), bytes.end());
  if (!engine::ReplaceFileAtomically(*_fileSystem, filePath, content)) {
    throw std::runtime_error("could not write " + filePath);
  }
}

std::vector<uint8_t> DiskFileInterface::ReadBytes(const std::string& filePath) {
  const std::optional<std::string> content = _fileSystem->ReadAll(filePath);
  if (!content) {
    // A file that is there but cannot be read is not a missing file: reading it as empty would
    // let the next write replace the player's data.
    if (_fileSystem->Exists(filePath)) {
      const std::string why = engine::UnreadableReason(filePath);
      throw std::runtime_error(filePath + " " + (why.empty() ? "cannot be read" : why));
    }
    return {};
  }
  return std::vector<uint8_t>(content->begin(), content->end());
}

std::string DiskFileInterface::SetAside(const std::string& filePath) {
  return engine::SetFileAside(*_fileSystem, filePath).string();
}

}  // namespace persistence
