#pragma once
namespace engine {
// Registers the engine's own component types, so scene data can name them.
void RegisterEngineTypes();
}  // namespace engine
