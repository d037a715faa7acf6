#pragma once
// Where a typed store keeps its file.
#include <string>

struct SavableContext {
  std::string SourceFilePath;  // full path of the save file
};
