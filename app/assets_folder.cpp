/*
 * Picks an assets folder by testing candidates in order for a regular build.json, and words the
 * hint added to errors. The plain relative "assets" is both the first candidate and the fallback,
 * so a caller gets a path even when nothing was found.
 */
#include "app/assets_folder.h"

#include <fmt/format.h>

#include <system_error>
#include <vector>

namespace app {
namespace {

bool HoldsABuild(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_regular_file(dir / "build.json", ec);
}

}  // namespace

std::filesystem::path DefaultAssetsFolder() {
  std::vector<std::filesystem::path> candidates = {"assets"};
  std::error_code ec;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // A program at /opt/bin/x adds /opt/bin/assets, then /opt/share/fortune-run/assets.
    candidates.push_back(program.parent_path() / "assets");
    candidates.push_back(program.parent_path().parent_path() / "share" / "fortune-run" / "assets");
  }
#ifdef FR_SOURCE_ASSETS
  candidates.emplace_back(FR_SOURCE_ASSETS);
#endif
  for (const auto& c : candidates)
    if (HoldsABuild(c)) return c;
  return "assets";
}

std::string AssetsHint(const std::filesystem::path& assetsDir) {
  return fmt::format("; the game's assets were looked for in {}: point at them with --assets DIR", assetsDir.string());
}

}  // namespace app
