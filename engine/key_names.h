#pragma once
// The key names the engine's input uses ("a".."z", "0".."9", "space", "escape", ...). The window
// frontend produces only these; scripted input is checked against them.
#include <string_view>

namespace engine {

bool IsKeyName(std::string_view name);
// "a..z, 0..9, space, ..." for messages.
std::string_view KeyNameList();

}  // namespace engine
