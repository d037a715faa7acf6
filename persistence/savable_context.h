#pragma once
// Where a typed store keeps its file.
#include <string>

namespace persistence {

struct SavableContext {
  std::string SourceFilePath;  // full path of the save file
};

}  // namespace persistence
