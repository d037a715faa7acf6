#pragma once
// Registers the level-flow component types, so scene data can name them.

namespace framework {

void RegisterLevelsTypes();

}  // namespace framework
