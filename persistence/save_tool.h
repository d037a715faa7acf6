#pragma once
// The `save` subcommand: inspect and edit a typed-store save file through the store itself.
//   dump FILE                   one line per entry in file order: TYPE ID VALUE
//   set FILE TYPE ID VALUE      adds or replaces an entry, returns once the file holds it
//   delete FILE TYPE ID         removes an entry, returns once the file holds the change
// TYPE is int, uint, long, ulong, float, double or string. Floats print with enough digits to
// read back exactly; texts print JSON-quoted. Usage errors exit with status 2 and one line on
// `err`; a file that cannot be read or written exits with status 1.
#include <ostream>
#include <string>
#include <vector>

namespace persistence {

int SaveToolMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace persistence
