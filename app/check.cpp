#include "app/check.h"

#include <fmt/format.h>

#include <ostream>

#include "app/assets_folder.h"
#include "app/wiring.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_loader.h"

#include "framework/injection/injection_check.h"
#include "services/game_settings.h"

using framework::CheckInjection;
using services::GameSettingsLoad;
using services::LoadGameSettings;

namespace app {

int RunCheck(const std::filesystem::path& assetsDir, std::ostream& out, std::ostream& err) {
  RegisterAllTypes();
  engine::LogCapture capture;
  engine::Log::SetStderr(false);
  engine::EngineConfig config;
  config.assetsDir = assetsDir;
  engine::Engine eng(config);
  std::string error;
  auto build = engine::BuildList::Load(assetsDir, error);
  if (!build) {
    err << "error: " << error << AssetsHint(assetsDir) << "\n";
    engine::Log::SetStderr(true);
    return 1;
  }
  size_t errors = 0, warnings = 0;
  for (size_t i = 0; i < build->scenes.size(); ++i) {
    const auto file = assetsDir / build->scenes[i];
    std::vector<std::string> problems;
    engine::SceneLoader loader(eng);
    auto data = loader.Parse(file, problems);
    bool built = false;
    if (data) {
      // Built but never started: no hooks run, so nothing of the game happens.
      engine::Scene scene(eng, eng, data->name, static_cast<int>(i), file);
      built = loader.Build(*data, scene, problems);
      if (built) {
        for (const auto& w : CheckInjection(scene)) {
          err << fmt::format("warning: {}: {}\n", file.string(), w);
          ++warnings;
        }
      }
      scene.BeginBuilding();  // tearing it down must not run hooks either
      scene.RootList().clear();
    }
    for (const auto& p : problems) err << "error: " << p << "\n";
    errors += problems.size();
    out << fmt::format("{} {} ({})\n", problems.empty() ? "ok" : "FAILED", file.string(), i);
  }
  // The settings outside the scenes: a broken file would be an error in every run.
  const auto settingsFile = assetsDir / "settings.json";
  const GameSettingsLoad settings = LoadGameSettings(settingsFile);
  for (const auto& e : settings.errors) err << "error: " << e << "\n";
  errors += settings.errors.size();
  if (settings.fileFound) out << fmt::format("{} {}\n", settings.errors.empty() ? "ok" : "FAILED", settingsFile.string());
  for (const auto& l : capture.Lines()) {
    if (l.level == engine::LogLevel::Info) continue;
    err << engine::LogLevelName(l.level) << ": " << l.text << "\n";
    (l.level == engine::LogLevel::Error ? errors : warnings) += 1;
  }
  out << fmt::format("{} scenes, {} errors, {} warnings\n", build->scenes.size(), errors, warnings);
  engine::Log::SetStderr(true);
  return errors == 0 ? 0 : 1;
}

}  // namespace app
