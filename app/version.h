#pragma once
// What `fortune-run --version` prints: the project's version and the commit the binary was built
// from (written at build time by cmake/version_info.cmake).
namespace app {

const char* Version();
const char* BuildCommit();

}  // namespace app
