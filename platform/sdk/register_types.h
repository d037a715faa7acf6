#pragma once
// Registers the SDK stand-ins' component types, so scene data can name them.
void RegisterPlatformSdkTypes();
