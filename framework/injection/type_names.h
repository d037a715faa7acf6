#pragma once
// Readable names of C++ types for log lines and check reports.
#include <string>
#include <typeindex>

namespace framework {

std::string ReadableTypeName(std::type_index type);

}  // namespace framework
