#pragma once

namespace samples {

// Registers the component types of the framework samples, so scene files can name them.
void RegisterSamplesTypes();

}  // namespace samples
