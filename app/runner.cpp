#include "app/runner.h"

#include <fmt/format.h>

#include <charconv>
#include <ostream>

#include "app/assets_folder.h"
#include "app/data_folder.h"
#include "app/input_script.h"
#include "app/progress_line.h"
#include "app/stop_request.h"
#include "app/wiring.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "services/game_settings.h"

namespace app {

void ShowLog(const RunOptions& options) {
  // --quiet keeps the errors: a failure is never only "see the errors above" with nothing above.
  engine::Log::SetStderr(true);
  engine::Log::SetStderrLevel(options.quiet     ? engine::LogLevel::Error
                              : options.verbose ? engine::LogLevel::Info
                                                : engine::LogLevel::Warning);
}

std::unique_ptr<engine::Engine> StartSession(const RunOptions& options, const std::filesystem::path& dataDir,
                                             std::ostream& err) {
  RegisterAllTypes();
  // A settings file that cannot be used would be an error in the middle of the run (the boot
  // scene reads it); it stops the run before anything starts, as a bad scene does.
  const auto settingsFile = options.assetsDir / "settings.json";
  if (const auto settings = services::LoadGameSettings(settingsFile); !settings.errors.empty()) {
    for (const auto& e : settings.errors) err << "error: " << e << "\n";
    err << fmt::format("{} cannot be used; `fortune-run check` lists every problem of the assets\n", settingsFile.string());
    return nullptr;
  }
  engine::EngineConfig config;
  config.assetsDir = options.assetsDir;
  config.dataDir = dataDir;
  config.seed = options.seed;
#ifdef NDEBUG
  config.developer = options.developer;
#else
  config.developer = true;  // a debug build is a developer's
#endif
  auto eng = std::make_unique<engine::Engine>(config);
  InstallServices(*eng, dataDir);

  std::string buildError;
  if (auto build = engine::BuildList::Load(options.assetsDir, buildError)) {
    eng->SetBuild(std::move(*build));
  } else {
    engine::Log::Warning(buildError + AssetsHint(options.assetsDir));
  }
  int index = -1;
  const auto& s = options.scene;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), index);
  const bool isIndex = ec == std::errc() && ptr == s.data() + s.size();
  const bool loaded = isIndex ? eng->LoadSceneNow(index) : eng->LoadSceneNow(std::filesystem::path(s));
  if (!loaded) {
    err << fmt::format("The scene {} could not be loaded; see the errors above\n", s);
    return nullptr;
  }
  return eng;
}

RunResult RunHeadless(const RunOptions& given, std::ostream& out, std::ostream& err) {
  RunOptions options = given;
  RunResult result;
  result.exitCode = 1;
  // The script first: a bad line stops the run before anything is created.
  InputScript script;
  if (!options.inputScript.empty()) {
    std::string error;
    auto loaded = InputScript::Load(options.inputScript, error);
    if (!loaded) {
      err << error << "\n";
      return result;
    }
    script = std::move(*loaded);
    // A recorded session replays with its own seed.
    if (script.seed && !options.seedGiven) options.seed = *script.seed;
  }
  auto folder = DataFolder::Open(options.dataDir, options.keepData, err, options.waitLock);
  if (!folder) return result;
  const StopRequest stop;
  const auto& dataDir = folder->Path();
  ShowLog(options);
  {
    engine::LogCapture capture;
    if (!engine::Log::SetFile(dataDir / "fortune-run.log")) result.dataProblem = "the log file could not be opened";
    if (auto eng = StartSession(options, dataDir, err)) {
      ProgressLine progress(err, options.progress && StderrIsTerminal(), "autoplay: frame", false);
      for (int f = 0; f < options.frames && !StopRequest::Signal(); ++f) {
        script.Feed(eng->GetInput(), eng->GetTime().unscaledTime);
        eng->Frame(options.frameTime);
        ++result.framesRun;
        progress.Update(result.framesRun, options.frames);
      }
      result.finalBuildIndex = eng->ActiveBuildIndex();
      result.finalScene = eng->HasScene() ? eng->GetActiveScene().Name() : "";
      result.exitCode = 0;
      if (!eng->GetPrefs().FlushNow()) {
        if (!result.dataProblem.empty()) result.dataProblem += "; ";
        result.dataProblem += "preferences: " + eng->GetPrefs().WriteProblem();
      }
    }  // the engine's destructor writes the preference store, before the folder can go
    result.errors = capture.Count(engine::LogLevel::Error);
    result.warnings = capture.Count(engine::LogLevel::Warning);
  }
  engine::Log::SetFile({});
  if (result.exitCode == 0) {
    out << fmt::format("Ran {} frames; scene '{}' (build index {}); {} errors, {} warnings{}\n", result.framesRun,
                       result.finalScene, result.finalBuildIndex, result.errors, result.warnings,
                       folder->Stays() ? "; data in " + dataDir.string() : "");
  }
  if (const int status = StopRequest::ExitStatus(); status != 0 && result.exitCode == 0) {
    err << fmt::format("autoplay: stopped by signal {} after {} frames; the data is saved\n", StopRequest::Signal(),
                       result.framesRun);
    result.exitCode = status;
  }
  // A read-only or full data folder was said once during the run, which went on; the exit code
  // still tells a script that the run's data is not all on disk.
  if (!result.dataProblem.empty()) {
    err << fmt::format("The data folder {} could not be written: {}\n", dataDir.string(), result.dataProblem);
    if (result.exitCode == 0) result.exitCode = 1;
  }
  return result;
}

}  // namespace app
