#include "runtime/register_types.h"

#include "engine/registry.h"
#include "runtime/wait_system.h"

void RegisterRuntimeTypes() { engine::Registry::Of<WaitSystem>(); }
