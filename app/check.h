#pragma once
// `fortune-run check`: loads every scene of the build without running it and reports every
// problem found (bad JSON, unknown types or settings, unresolved references, injection gaps).
#include <filesystem>
#include <iosfwd>

namespace app {

// Exit status: 0 when no errors were found (warnings allowed), 1 otherwise.
int RunCheck(const std::filesystem::path& assetsDir, std::ostream& out);

}  // namespace app
