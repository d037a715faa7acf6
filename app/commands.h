#pragma once
// The command line of fortune-run (README "Command line").
#include <iosfwd>

namespace app {

int RunCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace app
