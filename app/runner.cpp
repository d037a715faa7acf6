#include "app/runner.h"

#include <fmt/format.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <iostream>
#include <ostream>

#include "app/input_script.h"
#include "app/wiring.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace app {

std::filesystem::path MakeTempDataDir() {
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  auto dir = std::filesystem::temp_directory_path() / fmt::format("fortune-run-{}-{}", ::getpid(), stamp);
  std::filesystem::create_directories(dir);
  return dir;
}

std::unique_ptr<engine::Engine> StartSession(const RunOptions& options, const std::filesystem::path& dataDir,
                                             std::ostream& out) {
  RegisterAllTypes();
  engine::EngineConfig config;
  config.assetsDir = options.assetsDir;
  config.dataDir = dataDir;
  config.seed = options.seed;
  auto eng = std::make_unique<engine::Engine>(config);
  InstallServices(*eng, dataDir);

  std::string buildError;
  if (auto build = engine::BuildList::Load(options.assetsDir, buildError)) {
    eng->SetBuild(std::move(*build));
  } else {
    engine::Log::Warning(buildError);
  }
  int index = -1;
  const auto& s = options.scene;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), index);
  const bool isIndex = ec == std::errc() && ptr == s.data() + s.size();
  const bool loaded = isIndex ? eng->LoadSceneNow(index) : eng->LoadSceneNow(std::filesystem::path(s));
  if (!loaded) {
    out << fmt::format("The scene {} could not be loaded; see the errors above\n", s);
    return nullptr;
  }
  return eng;
}

RunResult RunHeadless(const RunOptions& options, std::ostream& out) {
  RunResult result;
  const auto dataDir = options.dataDir.empty() ? MakeTempDataDir() : options.dataDir;
  std::error_code folderError;
  std::filesystem::create_directories(dataDir, folderError);  // a folder that cannot be made shows below
  engine::Log::SetStderr(!options.quiet);
  engine::LogCapture capture;
  if (!engine::Log::SetFile(dataDir / "fortune-run.log")) result.dataProblem = "the log file could not be opened";

  InputScript script;
  if (!options.inputScript.empty()) {
    std::string error;
    auto loaded = InputScript::Load(options.inputScript, error);
    if (!loaded) {
      out << error << "\n";
      result.exitCode = 2;
      engine::Log::SetFile({});
      return result;
    }
    script = std::move(*loaded);
  }

  if (auto eng = StartSession(options, dataDir, out)) {
    for (int f = 0; f < options.frames; ++f) {
      script.Feed(eng->GetInput(), eng->GetTime().unscaledTime);
      eng->Frame(options.frameTime);
      ++result.framesRun;
    }
    result.finalBuildIndex = eng->ActiveBuildIndex();
    result.finalScene = eng->HasScene() ? eng->ActiveScene().Name() : "";
    if (!eng->Prefs().FlushNow()) {
      if (!result.dataProblem.empty()) result.dataProblem += "; ";
      result.dataProblem += "preferences: " + eng->Prefs().WriteProblem();
    }
  } else {
    result.exitCode = 1;
  }
  result.errors = capture.Count(engine::LogLevel::Error);
  result.warnings = capture.Count(engine::LogLevel::Warning);
  if (result.exitCode == 0) {
    out << fmt::format("Ran {} frames; scene '{}' (build index {}); {} errors, {} warnings; data in {}\n",
                       result.framesRun, result.finalScene, result.finalBuildIndex, result.errors, result.warnings,
                       dataDir.string());
  }
  engine::Log::SetFile({});
  if (!result.dataProblem.empty()) {
    std::cerr << "The data folder " << dataDir.string() << " could not be written: " << result.dataProblem << "\n";
    if (result.exitCode == 0) result.exitCode = 1;
  }
  return result;
}

}  // namespace app
