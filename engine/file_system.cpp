/*
 * Reads and writes whole files through POSIX calls and builds crash-tolerant replacement on top of
 * them. Reading vets the opened descriptor before taking any bytes, and its failures become short
 * phrases made from errno or the file's kind. ReplaceFileAtomically and SetFileAside go through
 * the IFileSystem they are given, so their order of steps holds for any implementation. The count
 * of replaced files is the only state kept between calls.
 */
#include "engine/file_system.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

namespace {

std::string SystemProblem(int error) {
  if (error == ENOENT) return "does not exist";
  return fmt::format("cannot be read ({})", std::strerror(error));
}

// Empty means acceptable. A size equal to maxBytes still passes, and the shift turns bytes into
// whole MB: 67108864 >> 20 gives 64.
std::string KindProblem(const struct stat& st, size_t maxBytes) {
  if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
  if (!S_ISREG(st.st_mode)) return "is not a regular file (a device, pipe or socket)";
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return fmt::format("is larger than {} MB", maxBytes >> 20);
  return {};
}

}  // namespace

// Nothing is opened here, so a file whose permissions forbid reading can still yield an empty
// reason.
std::string UnreadableReason(const std::filesystem::path& path, size_t maxBytes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return SystemProblem(errno);
  return KindProblem(st, maxBytes);
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::string* problem, size_t maxBytes) {
  const auto fail = [&](std::string why) -> std::optional<std::string> {
    if (problem) *problem = std::move(why);
    return std::nullopt;
  };
  // O_NONBLOCK: opening a pipe with no writer would wait for one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(SystemProblem(errno));
  // Checks the descriptor rather than the path, so the file judged is the one read even if the
  // path is renamed meanwhile.
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Saved first because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    return fail(SystemProblem(error));
  }
  if (auto kind = KindProblem(st, maxBytes); !kind.empty()) {
    ::close(fd);
    return fail(std::move(kind));
  }
  std::string text;
  // Only a size hint; the loop below reads until end of file, whatever st_size said.
  text.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return fail(SystemProblem(error));
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (text.size() + static_cast<size_t>(n) > maxBytes) {
      ::close(fd);
      return fail(fmt::format("is larger than {} MB", maxBytes >> 20));
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

std::optional<std::string> DiskFileSystem::ReadAll(const std::filesystem::path& path) { return ReadRegularFile(path); }

bool DiskFileSystem::WriteAndFlush(const std::filesystem::path& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  // A write may take fewer bytes than asked: if 6 of 10 go out, the next call sends 4 from offset
  // 6.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  // close stands first so that a failed fsync cannot skip it and leak the descriptor.
  return (::close(fd) == 0) && synced;
}

bool DiskFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool DiskFileSystem::FlushFolder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent path, which means the current folder.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool DiskFileSystem::Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

bool DiskFileSystem::Remove(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::remove(path, ec);
}

bool DiskFileSystem::CreateFolders(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Judged by the error code, since create_directories also returns false when the folder already
  // exists.
  return !ec;
}

namespace {
std::atomic<uint64_t> g_replacedFiles{0};
}  // namespace

bool ReplaceFileAtomically(IFileSystem& fs, const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path tmp = path;
  // Appends to the name itself: "a.json" becomes "a.json.tmp", beside the target.
  tmp += ".tmp";
  // The clean-up keeps errno as the failed step left it, so a caller can say why.
  const auto removeKeepingErrno = [&] {
    const int error = errno;
    fs.Remove(tmp);
    errno = error;
  };
  if (!fs.WriteAndFlush(tmp, bytes)) {
    removeKeepingErrno();
    return false;
  }
  if (!fs.Rename(tmp, path)) {
    removeKeepingErrno();
    return false;
  }
  // The target already holds the new bytes here, so false from a failed flush doesn't mean the old
  // content remains.
  const bool flushed = fs.FlushFolder(path.parent_path());
  g_replacedFiles.fetch_add(1, std::memory_order_relaxed);
  return flushed;
}

uint64_t ReplacedFileCount() { return g_replacedFiles.load(std::memory_order_relaxed); }

std::filesystem::path SetFileAside(IFileSystem& fs, const std::filesystem::path& path) {
  for (int n = 1; n < 10000; ++n) {
    std::filesystem::path aside = path;
    aside += ".corrupt-" + std::to_string(n);
    if (fs.Exists(aside)) continue;
    if (fs.Rename(path, aside)) {
      fs.FlushFolder(path.parent_path());
      return aside;
    }
    // A failed rename ends the search; only a taken name moves on to the next number.
    return {};
  }
  return {};
}

}  // namespace engine
