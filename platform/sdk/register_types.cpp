/*
 * Looking the callback component's type up in the registry is what registers it.
 */
#include "platform/sdk/register_types.h"

#include "engine/registry.h"
#include "platform/sdk/sdk_stand_ins.h"

namespace platform::sdk {

void RegisterPlatformSdkTypes() { engine::Registry::Of<AttributionCallbackReceiver>(); }

}  // namespace platform::sdk
