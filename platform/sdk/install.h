#pragma once
// Wires the SDK stand-ins into an engine's device services. The app calls this once at start-up;
// the returned log gives tests (and the headless runner) what the SDKs received.
#include <filesystem>
#include <memory>

#include "platform/sdk/sdk_event_log.h"

namespace engine {
class Engine;
}  // namespace engine

namespace platform::sdk {

// Events go to dataDir/analytics.jsonl (appended); an empty dataDir keeps them in memory only.
std::shared_ptr<SdkEventLog> InstallSdkStandIns(engine::Engine& engine, const std::filesystem::path& dataDir);

}  // namespace platform::sdk
