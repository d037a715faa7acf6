#include "app/folder_lock.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

namespace app {
namespace {

// The process id the holder wrote, when it can be read: only to name it in the message.
std::string Holder(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return {};
  std::string pid(text, static_cast<size_t>(n));
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) return {};
  return " (process " + pid + ")";
}

int LockNow(int fd, bool wait) {
  for (;;) {
    if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

}  // namespace

std::optional<FolderLock> FolderLock::Take(const std::filesystem::path& folder, bool wait, std::ostream& err) {
  const auto file = folder / kFileName;
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    // A read-only folder cannot hold the lock file; such a run cannot save anything either,
    // which it says itself, so it goes on without the lock rather than fail here.
    if (errno == EROFS || errno == EACCES || errno == EPERM) return FolderLock(-1);
    err << fmt::format("fortune-run: cannot lock the data folder {}: {}\n", folder.string(), std::strerror(errno));
    return std::nullopt;
  }
  int error = LockNow(fd, false);
  if (error == EWOULDBLOCK) {
    const std::string holder = Holder(fd);
    if (!wait) {
      err << fmt::format(
          "fortune-run: the data folder {} is in use by another fortune-run{}; wait for it to end, use another "
          "--data-dir, or pass --wait-lock to wait\n",
          folder.string(), holder);
      ::close(fd);
      return std::nullopt;
    }
    err << fmt::format("fortune-run: the data folder {} is in use by another fortune-run{}; waiting for it\n",
                       folder.string(), holder);
    error = LockNow(fd, true);
  }
  if (error != 0) {
    err << fmt::format("fortune-run: cannot lock the data folder {}: {}\n", folder.string(), std::strerror(error));
    ::close(fd);
    return std::nullopt;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  return FolderLock(fd);
}

FolderLock::~FolderLock() {
  if (_fd >= 0) ::close(_fd);  // closing drops the lock
}

}  // namespace app
