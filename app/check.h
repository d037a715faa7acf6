#pragma once
// `fortune-run check`: loads every scene of the build without running it and reports every
// problem found (bad JSON, unknown types or settings, unresolved references, injection gaps), and
// the settings file outside the scenes (assets/settings.json).
#include <filesystem>
#include <iosfwd>

namespace app {

// One "ok FILE" or "FAILED FILE" line per file and a total on out; each problem on err.
// Exit status: 0 when no errors were found (warnings allowed), 1 otherwise.
int RunCheck(const std::filesystem::path& assetsDir, std::ostream& out, std::ostream& err);

}  // namespace app
