// The frontend of a build without a window (-DFR_WINDOW=OFF): there is no device to open, so
// play runs the headless runner, and no renderer for screenshots.
#include "engine/audio/audio_output.h"
#include "engine/log.h"
#include "platform/frontend.h"

namespace platform {
namespace {

class NullFrontend final : public Frontend {
 public:
  std::string Unavailable() override { return "This build has no window frontend"; }
  bool Create(engine::Engine&, const FrontendOptions&, std::string& error) override {
    error = "this build has no window frontend";
    return false;
  }
  int Run() override { return kNoWindow; }
  void Pause(bool) override {}
  void Flush() override {}
  void Quit() override {}
  std::shared_ptr<engine::IAudioOutput> MakeAudioOutput() override { return nullptr; }
  std::filesystem::path PlayerDataDir() override { return {}; }
  int Screenshot(engine::Engine&, const std::filesystem::path&, int, int) override {
    engine::Log::Error("Screenshot: this build has no renderer (it was configured with -DFR_WINDOW=OFF)");
    return 1;
  }
};

}  // namespace

std::unique_ptr<Frontend> MakeFrontend() { return std::make_unique<NullFrontend>(); }

}  // namespace platform
