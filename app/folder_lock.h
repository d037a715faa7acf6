#pragma once
// One process at a time on a data folder: two runs that share one would each write the
// preference store from their own copy, and one run's progress would be lost. The lock is an
// advisory lock (flock) on "fortune-run.lock" in the folder, held for the life of this object.
// The system drops it when the process ends, however it ends, so a lock left by a run that was
// killed never blocks the next one. The file holds the owner's process id, for the message only.
#include <filesystem>
#include <iosfwd>
#include <optional>

namespace app {

class FolderLock {
 public:
  static constexpr const char* kFileName = "fortune-run.lock";

  // The lock on `folder` (which must exist). When another process holds it: with wait false,
  // nothing, with one line on err saying the folder is in use; with wait true, one line saying
  // so and then it waits for the other process to end.
  static std::optional<FolderLock> Take(const std::filesystem::path& folder, bool wait, std::ostream& err);

  FolderLock(FolderLock&& other) noexcept : _fd(other._fd) { other._fd = -1; }
  FolderLock& operator=(FolderLock&&) = delete;
  FolderLock(const FolderLock&) = delete;
  ~FolderLock();

 private:
  explicit FolderLock(int fd) : _fd(fd) {}
  int _fd = -1;
};

}  // namespace app
