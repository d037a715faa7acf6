/*
 * Gives the process a private XDG_RUNTIME_DIR for the object's lifetime, and leaves a usable
 * existing one alone.
 */
#include "app/runtime_folder.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace app {

RuntimeFolder::RuntimeFolder() {
  std::error_code ec;
  if (const char* d = std::getenv("XDG_RUNTIME_DIR"); d && *d && std::filesystem::is_directory(d, ec)) return;
  auto base = std::filesystem::temp_directory_path(ec);
  if (ec) return;
  std::string pattern = (base / "fortune-run-runtime-XXXXXX").string();
  // mkdtemp replaces the six X characters inside pattern itself, so pattern then holds the real
  // path.
  if (!::mkdtemp(pattern.data())) return;
  _path = pattern;
  ::setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
}

RuntimeFolder::~RuntimeFolder() {
  if (_path.empty()) return;
  ::unsetenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  std::filesystem::remove_all(_path, ec);
}

}  // namespace app
