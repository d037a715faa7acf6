#pragma once
// Whole-file input and output behind an interface, so tests can inject faults at every step of
// a write. ReplaceFileAtomically is how every store of the game writes its file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class IFileSystem {
 public:
  virtual ~IFileSystem() = default;
  // The whole content, or nothing when the file is absent, unreadable, not a regular file or
  // larger than kMaxFileBytes (ReadRegularFile).
  virtual std::optional<std::string> ReadAll(const std::filesystem::path& path) = 0;
  // Creates or truncates the file, writes all bytes and flushes them to the device.
  virtual bool WriteAndFlush(const std::filesystem::path& path, const std::string& bytes) = 0;
  virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Flushes the folder itself, so that a rename survives a power loss.
  virtual bool FlushFolder(const std::filesystem::path& folder) = 0;
  virtual bool Exists(const std::filesystem::path& path) = 0;
  virtual bool Remove(const std::filesystem::path& path) = 0;
  virtual bool CreateFolders(const std::filesystem::path& folder) = 0;
};

// The real disk (POSIX open/write/fsync/rename).
class DiskFileSystem final : public IFileSystem {
 public:
  std::optional<std::string> ReadAll(const std::filesystem::path& path) override;
  bool WriteAndFlush(const std::filesystem::path& path, const std::string& bytes) override;
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  bool FlushFolder(const std::filesystem::path& folder) override;
  bool Exists(const std::filesystem::path& path) override;
  bool Remove(const std::filesystem::path& path) override;
  bool CreateFolders(const std::filesystem::path& folder) override;
};

// The most any reader of outside files takes in: far above every file the game writes or ships,
// far below what would exhaust memory (a device such as /dev/zero never ends).
constexpr size_t kMaxFileBytes = size_t{64} << 20;

// The whole content of a regular file of at most maxBytes, or nothing with the reason in
// `problem`, worded to follow the file's name: "does not exist", "is a folder, not a file", "is
// not a regular file (a device, pipe or socket)", "is larger than 64 MB", "cannot be read
// (Permission denied)". Never blocks on a pipe.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::string* problem = nullptr,
                                           size_t maxBytes = kMaxFileBytes);
// Why ReadRegularFile would refuse the path, from its kind and size alone; empty when nothing
// stands against reading it.
std::string UnreadableReason(const std::filesystem::path& path, size_t maxBytes = kMaxFileBytes);

// Temporary file in the same folder, flush, rename over the target, flush the folder. A crash at
// any point leaves the old content or the new one, never a mix.
bool ReplaceFileAtomically(IFileSystem& fs, const std::filesystem::path& path, const std::string& bytes);
// How many files ReplaceFileAtomically has replaced in this process, from any thread: a
// frontend whose storage needs its own sync (the browser's) syncs when this moves.
uint64_t ReplacedFileCount();

// Renames a file that could not be read to "<name>.corrupt-N" (first free N), so the player's
// data is kept for inspection and never overwritten. Returns the new path, or empty on failure.
std::filesystem::path SetFileAside(IFileSystem& fs, const std::filesystem::path& path);

}  // namespace engine
