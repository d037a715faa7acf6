#pragma once
// Registers the fortune runner's component types, so scene data can name them.
void RegisterGameTypes();
