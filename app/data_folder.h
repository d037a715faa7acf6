#pragma once
// The folder a run keeps its preferences, saves, log and analytics events in: the one the user
// named, or a fresh temporary one that goes away at the end of the run (unless asked to keep it),
// so headless runs neither touch a player's progress nor pile up in the temporary folder.
#include <filesystem>
#include <iosfwd>
#include <optional>

#include "app/folder_lock.h"

namespace app {

class DataFolder {
 public:
  // The named folder (created when missing, and locked against a second process: folder_lock.h),
  // or a fresh temporary one when `named` is empty. Nothing, with one line on err naming the
  // folder and the reason, when it cannot be used (a file in its place, no permission to create
  // it, another process using it while waitLock is false).
  static std::optional<DataFolder> Open(const std::filesystem::path& named, bool keep, std::ostream& err,
                                        bool waitLock = false);

  DataFolder(DataFolder&& other) noexcept;
  DataFolder& operator=(DataFolder&&) = delete;
  DataFolder(const DataFolder&) = delete;
  ~DataFolder();  // removes a temporary folder that is not kept

  const std::filesystem::path& Path() const { return _path; }
  // False for a temporary folder that will be removed: then its path is not worth printing.
  bool Stays() const { return !_temporary || _keep; }

 private:
  DataFolder(std::filesystem::path path, bool temporary, bool keep, std::optional<FolderLock> lock = std::nullopt)
      : _path(std::move(path)), _temporary(temporary), _keep(keep), _lock(std::move(lock)) {}
  std::filesystem::path _path;
  bool _temporary = false;
  bool _keep = false;
  std::optional<FolderLock> _lock;  // a temporary folder is the run's own and needs none
};

// Creates `dir` when missing and checks that it is a folder. False, with one line on err, when not.
bool EnsureFolder(const std::filesystem::path& dir, std::ostream& err);

}  // namespace app
