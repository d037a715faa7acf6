#pragma once
// Registers the level-flow component types, so scene data can name them.
void RegisterLevelsTypes();
