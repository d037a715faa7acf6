#pragma once
// The display libraries want XDG_RUNTIME_DIR and print "XDG_RUNTIME_DIR is invalid" on every
// window and screenshot run without it (--quiet cannot silence a library). While one of these
// lives and the variable is unset or names no folder, it points at a private folder (mode 0700,
// made by mkdtemp), which goes with it.
#include <filesystem>

namespace app {

class RuntimeFolder {
 public:
  RuntimeFolder();
  ~RuntimeFolder();
  RuntimeFolder(const RuntimeFolder&) = delete;
  RuntimeFolder& operator=(const RuntimeFolder&) = delete;

  // The private folder; empty when the environment's own was used.
  const std::filesystem::path& Made() const { return _path; }

 private:
  std::filesystem::path _path;
};

}  // namespace app
