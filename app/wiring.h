#pragma once
// Wires the layers together: registers every component type so scene data can name it, and
// installs the device services and outside-service stand-ins on an engine.
#include <filesystem>

#include "engine/engine.h"

namespace app {

void RegisterAllTypes();
// Device services and stand-ins for a run whose files live in dataDir; the sounds are loaded
// and recorded there (the window frontend replaces the recording with the sound device).
void InstallServices(engine::Engine& engine, const std::filesystem::path& dataDir);

}  // namespace app
