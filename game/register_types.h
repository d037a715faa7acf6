#pragma once
// Registers the fortune runner's component types, so scene data can name them.

namespace game {

void RegisterGameTypes();

}  // namespace game
