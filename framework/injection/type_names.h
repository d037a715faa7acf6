#pragma once
// Readable names of C++ types for log lines and check reports.
#include <string>
#include <string_view>
#include <typeindex>

namespace framework {

// The demangled name, less the project's layer namespaces: scene data, logs and check reports
// name the project's classes as the game knows them ("SceneProgression"), whichever folder they
// live in. The engine's and the standard library's namespaces stay.
std::string ReadableTypeName(std::type_index type);

// The same, for a name that is already demangled.
std::string WithoutLayerNamespaces(std::string_view name);

}  // namespace framework
