#pragma once
// Registers the SDK stand-ins' component types, so scene data can name them.

namespace platform::sdk {

void RegisterPlatformSdkTypes();

}  // namespace platform::sdk
