#pragma once
// The shipped example scenes, loaded from a copy of assets/ (the tests run from the source
// folder) into a fresh engine with a 1080 x 1920 screen, so the canvases are laid out one
// reference unit a pixel. The outside SDKs are recording fakes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/injection/mono_di.h"
#include "framework/injection/register_types.h"
#include "framework/injection/signal_bus.h"
#include "framework/levels/register_types.h"
#include "runtime/register_types.h"
#include "samples/register_types.h"
#include "services/register_types.h"
#include "tests/services/fake_sdks.h"
#include "tests/support/test_support.h"
#include "ui/register_types.h"

namespace samples_test {

using engine::Vec2;
using engine::Vec3;

inline constexpr float kFrame = 1.0f / 60.0f;

class ExampleSceneTest : public testing_support::EngineTest {
 protected:
  ExampleSceneTest() {
    framework::RegisterInjectionTypes();
    services::RegisterServicesTypes();
    runtime::RegisterRuntimeTypes();
    framework::RegisterLevelsTypes();
    ui::RegisterUiTypes();
    samples::RegisterSamplesTypes();
    sdk = fakes::Install(*engine);
    engine->GetInput().SetScreenSize(1080, 1920);
    const auto options = std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy("assets/prefabs", assets / "prefabs", options);
    std::filesystem::create_directories(assets / "scenes");
    std::filesystem::copy("assets/scenes/examples", assets / "scenes/examples", options);
  }

  // Loads assets/scenes/examples/NAME.json; runs no frame. It must load without an error.
  void Load(const std::string& name) {
    ASSERT_TRUE(engine->LoadSceneNow(assets / "scenes/examples" / (name + ".json")))
        << fmt::format("{}", fmt::join(log->Texts(engine::LogLevel::Error), "\n"));
  }

  Vec3 PositionOf(const std::string& path) { return Object(path).GetTransform().Position(); }
  std::string TextOf(const std::string& path) { return Get<engine::Text>(path).GetText(); }
  framework::SignalBus& Bus() { return framework::MonoDI::Instance()->Signal(); }

  void Key(const std::string& key, bool down) { engine->GetInput().QueueKey(key, down); }

  std::string Errors() const { return fmt::format("{}", fmt::join(log->Texts(engine::LogLevel::Error), "\n")); }

  fakes::Installed sdk;
};

}  // namespace samples_test
