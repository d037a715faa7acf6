#pragma once
// Where the game's assets are when --assets is not given, so that the program works from any
// folder: ./assets (the source folder), else next to the program (BIN/assets, or
// BIN/../share/fortune-run/assets for an installed copy), else the source tree it was built from.
// The first of these that holds a build list wins; when none does, ./assets, and the error about
// its missing build list says how to point at the right folder.
#include <filesystem>
#include <string>

namespace app {

std::filesystem::path DefaultAssetsFolder();

// What to add to an error about a missing or unreadable build list.
std::string AssetsHint(const std::filesystem::path& assetsDir);

}  // namespace app
