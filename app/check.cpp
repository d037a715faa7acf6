/*
 * Checks a build without playing it: each listed scene is parsed and built on a real engine, then
 * the settings file and the sound files are read. Problems go to err as they are found and raise
 * one of two shared counters, errors or warnings; the error count alone decides the exit status.
 * Log lines written meanwhile are captured rather than printed, then reported and counted at the
 * end, so the total line must come last.
 */
#include "app/check.h"

#include <fmt/format.h>

#include <ostream>

#include "app/assets_folder.h"
#include "app/wiring.h"
#include "engine/audio/sound_clip.h"
#include "engine/engine.h"
#include "engine/file_system.h"
#include "engine/log.h"
#include "engine/scene_loader.h"

#include "framework/injection/injection_check.h"
#include "framework/levels/first_scene.h"
#include "game/feedback.h"
#include "services/game_settings.h"

using framework::CheckInjection;
using services::GameSettingsLoad;
using services::LoadGameSettings;

namespace app {

namespace {
// The sounds: one that cannot be decoded is an error; a missing one a warning, as at run time
// (the game plays without it).
void CheckSounds(engine::Engine& eng, const std::filesystem::path& assetsDir, std::ostream& out, std::ostream& err,
                 size_t& errors, size_t& warnings) {
  // A missing folder gives a single warning instead of one for each sound name.
  const auto soundsDir = assetsDir / "sounds";
  if (std::filesystem::exists(soundsDir)) {
    for (const std::string& name : game::Feedback::SoundNames()) {
      const auto file = soundsDir / (name + ".ogg");
      std::optional<std::string> bytes = eng.GetFileSystem().ReadAll(file);
      std::string problem;
      if (!bytes) {
        err << fmt::format("warning: {}: missing; the game plays without it\n", file.string());
        ++warnings;
        // Skips the status line too: a missing sound is a warning only and gets neither "ok" nor
        // "FAILED".
        continue;
      }
      const bool ok = engine::DecodeOggVorbis(*bytes, name, true, problem).has_value();
      if (!ok) {
        err << fmt::format("error: {}: {}\n", file.string(), problem);
        ++errors;
      }
      out << fmt::format("{} {}\n", ok ? "ok" : "FAILED", file.string());
    }
  } else {
    err << fmt::format("warning: {}: no sounds; the game plays silent\n", soundsDir.string());
    ++warnings;
  }
}
}  // namespace

int RunCheck(const std::filesystem::path& assetsDir, std::ostream& out, std::ostream& err) {
  RegisterAllTypes();
  // The capture must exist before the engine does, so that what the engine logs while starting is
  // counted as well. Standard error is switched off for the same stretch, and each return below
  // this point has to switch it back on.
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
  // The road starts at a boot scene and goes on to the levels: a build without them never plays.
  const auto buildFile = (assetsDir / "build.json").string();
  // A list holding just the boot scene is an error here, but the loop below still checks that
  // scene, so one run reports as much as it can.
  if (build->scenes.size() < 2) {
    err << fmt::format("error: {}: /scenes: expected the boot scene at index 0 and at least one level after it, not {}\n",
                       buildFile, build->scenes.empty() ? "an empty list" : "the boot scene alone");
    ++errors;
  }
  for (size_t i = 0; i < build->scenes.size(); ++i) {
    const auto file = assetsDir / build->scenes[i];
    // Collected afresh for each scene: three problems in one file add three errors but print a
    // single FAILED line.
    std::vector<std::string> problems;
    engine::SceneLoader loader(eng);
    auto data = loader.Parse(file, problems);
    bool built = false;
    if (data) {
      // Built but never started: no hooks run, so nothing of the game happens.
      engine::Scene scene(eng, eng, data->name, static_cast<int>(i), file);
      built = loader.Build(*data, scene, problems);
      if (built && i == 0 && !scene.FindFirst<framework::FirstScene>(true)) {
        problems.push_back(fmt::format("{}: /objects: expected a boot scene at build index 0 (an object with a "
                                       "FirstScene component)", file.string()));
      }
      if (built) {
        // Injection gaps are looked for only in a scene that was built, and they are warnings:
        // they do not enter problems, so the scene can still print "ok".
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
  // Without a settings file no status line is printed; the errors, if there are any, were already
  // added above.
  if (settings.fileFound) out << fmt::format("{} {}\n", settings.errors.empty() ? "ok" : "FAILED", settingsFile.string());
  CheckSounds(eng, assetsDir, out, err, errors, warnings);
  for (const auto& l : capture.Lines()) {
    // Information lines are dropped. An Error line raises the error count and so can fail the
    // check by itself; the remaining levels count as warnings.
    if (l.level == engine::LogLevel::Info) continue;
    err << engine::LogLevelName(l.level) << ": " << l.text << "\n";
    (l.level == engine::LogLevel::Error ? errors : warnings) += 1;
  }
  out << fmt::format("{} scenes, {} errors, {} warnings\n", build->scenes.size(), errors, warnings);
  engine::Log::SetStderr(true);
  return errors == 0 ? 0 : 1;
}

}  // namespace app
