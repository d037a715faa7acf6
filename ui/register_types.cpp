#include "ui/register_types.h"

#include "engine/registry.h"

// The formatting and hit-test helpers are static classes; the UI components of this layer
// register here as they are added.
void RegisterUiTypes() {}
