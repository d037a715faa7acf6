#pragma once

namespace framework {

// Registers the component types of the injection layer, so scene files can name them.
void RegisterInjectionTypes();

}  // namespace framework
