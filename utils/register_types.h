#pragma once
// Registers the utility library's component types, so scene data can name them.

namespace utils {

void RegisterUtilsTypes();

}  // namespace utils
