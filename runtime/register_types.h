#pragma once
// Registers the runtime's component types, so scene data can name them.

namespace runtime {

void RegisterRuntimeTypes();

}  // namespace runtime
