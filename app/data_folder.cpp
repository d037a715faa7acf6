/*
 * Provides the folder a run keeps its data in. A named folder is created if needed, locked and
 * left in place; without a name a fresh one is made under the system's temporary folder and
 * removed with the object, unless it is to be kept. Ownership moves with the object, so the folder
 * is removed once.
 */
#include "app/data_folder.h"

#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <system_error>

namespace app {

bool EnsureFolder(const std::filesystem::path& dir, std::ostream& err) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // Makes a path that exists but is no folder fail here with a clear reason.
  if (!ec && !std::filesystem::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    err << fmt::format("fortune-run: cannot use the data folder {}: {}\n", dir.string(), ec.message());
    return false;
  }
  return true;
}

std::optional<DataFolder> DataFolder::Open(const std::filesystem::path& named, bool keep, std::ostream& err,
                                           bool waitLock) {
  if (!named.empty()) {
    if (!EnsureFolder(named, err)) return std::nullopt;
    // The folder has to exist before its lock can be taken.
    auto lock = FolderLock::Take(named, waitLock, err);
    if (!lock) return std::nullopt;
    return DataFolder(named, false, true, std::move(lock));
  }
  std::error_code ec;
  auto base = std::filesystem::temp_directory_path(ec);
  if (ec) {
    err << fmt::format("fortune-run: no temporary folder for the run's data: {}\n", ec.message());
    return std::nullopt;
  }
  // A name nobody else has: the process id and a clock stamp; create_directory tells if it exists.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    auto dir = base / fmt::format("fortune-run-{}-{}-{}", ::getpid(), stamp, attempt);
    // False without an error means the name is taken, so the next attempt is tried; a real error
    // ends the loop.
    if (std::filesystem::create_directory(dir, ec)) return DataFolder(dir, true, keep);
    if (ec) break;
  }
  err << fmt::format("fortune-run: cannot create a temporary data folder in {}: {}\n", base.string(),
                     ec ? ec.message() : "every name taken");
  return std::nullopt;
}

DataFolder::DataFolder(DataFolder&& other) noexcept
    : _path(std::move(other._path)), _temporary(other._temporary), _keep(other._keep), _lock(std::move(other._lock)) {
  // Without this the moved-from object's destructor would still count as the owner of a temporary
  // folder.
  other._temporary = false;
  other._path.clear();
}

DataFolder::~DataFolder() {
  if (!_temporary || _keep || _path.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(_path, ec);  // best effort: a leftover folder is not worth a failed run
}

}  // namespace app
