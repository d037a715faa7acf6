/*
 * Accepts a single lower-case letter or digit, or an exact match in a fixed list of longer names;
 * an empty name matches nothing.
 */
#include "engine/key_names.h"

#include <array>

namespace engine {
namespace {

constexpr std::array<std::string_view, 10> kNamedKeys = {"space", "escape", "left", "right", "up",
                                                          "down",  "return", "backspace", "tab", "f1"};

}  // namespace

bool IsKeyName(std::string_view name) {
  if (name.size() == 1) return (name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9');
  for (auto k : kNamedKeys) {
    if (k == name) return true;
  }
  return false;
}

// Spelled out by hand, so a change to kNamedKeys must be repeated here.
std::string_view KeyNameList() { return "a..z, 0..9, space, escape, left, right, up, down, return, backspace, tab, f1"; }

}  // namespace engine
