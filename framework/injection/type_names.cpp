/*
 * Turns compiler type names into readable ones by demangling them and then copying the text while
 * leaving out layer qualifiers.
 */
#include "framework/injection/type_names.h"

#include <cxxabi.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <memory>

namespace framework {

namespace {

constexpr std::array<std::string_view, 8> kLayerNamespaces = {
    "framework::", "services::", "runtime::", "ui::", "utils::", "persistence::", "game::", "samples::"};

// The colon counts, so a qualifier nested in another is not taken for a start. The cast matters
// because isalnum is undefined for negative values.
bool IsNamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':'; }

}  // namespace

std::string WithoutLayerNamespaces(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    // Only a qualifier that starts a name: "engine::ui::X" or "my_ui::X" keep theirs.
    if (i == 0 || !IsNamePart(name[i - 1])) {
      bool dropped = false;
      for (std::string_view prefix : kLayerNamespaces)
        if (name.substr(i).starts_with(prefix)) {
          i += prefix.size();
          dropped = true;
          break;
        }
      // One qualifier goes per name: in "framework::ui::X" the next position is 11, preceded by a
      // colon, so "ui::X" remains.
      if (dropped) continue;
    }
    out += name[i++];
  }
  return out;
}

std::string ReadableTypeName(std::type_index type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence free as the deleter. On failure the raw
  // name is used.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  return WithoutLayerNamespaces(status == 0 && name ? std::string_view(name.get()) : std::string_view(type.name()));
}

}  // namespace framework
