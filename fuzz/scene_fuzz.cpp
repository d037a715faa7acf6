// Fuzzes the scene and prefab loader. The bytes are read twice: as a scene file, and as a prefab
// that a one-object scene places. Either way the loader builds the scene or reports problems;
// nothing may throw out of it, crash, or leave the engine unable to load the next input. The
// scenes are built without hooks (as `fortune-run check` does), so no game code runs.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "engine/engine.h"
#include "engine/file_system.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"

namespace {

const std::filesystem::path kAssets = "assets";
const std::filesystem::path kInput = kAssets / "fuzz/input.json";
const std::filesystem::path kHost = kAssets / "fuzz/host.json";

// The fuzz input and the host scene in memory; the real prefabs (which seed scenes place) read
// from the assets folder. Nothing is ever written.
class FuzzFileSystem final : public engine::IFileSystem {
 public:
  std::map<std::string, std::string> files;

  std::optional<std::string> ReadAll(const std::filesystem::path& p) override {
    if (auto it = files.find(p.string()); it != files.end()) return it->second;
    return _disk.ReadAll(p);
  }
  bool WriteAndFlush(const std::filesystem::path&, const std::string&) override { return false; }
  bool Rename(const std::filesystem::path&, const std::filesystem::path&) override { return false; }
  bool FlushFolder(const std::filesystem::path&) override { return false; }
  bool Exists(const std::filesystem::path& p) override { return files.contains(p.string()) || _disk.Exists(p); }
  bool Remove(const std::filesystem::path&) override { return false; }
  bool CreateFolders(const std::filesystem::path&) override { return false; }

 private:
  engine::DiskFileSystem _disk;
};

struct Fixture {
  std::shared_ptr<FuzzFileSystem> fs = std::make_shared<FuzzFileSystem>();
  std::unique_ptr<engine::Engine> engine;

  Fixture() {
    engine::Log::SetStderr(false);
    app::RegisterAllTypes();
    engine::EngineConfig config;
    config.assetsDir = kAssets;
    config.fileSystem = fs;
    engine = std::make_unique<engine::Engine>(config);
    fs->files[kHost.string()] = R"({"format":1,"name":"host","objects":[{"prefab":"fuzz/input.json"}]})";
  }
};

void BuildWithoutHooks(engine::Engine& eng, const std::filesystem::path& file) {
  std::vector<std::string> problems;
  engine::SceneLoader loader(eng);
  auto data = loader.Parse(file, problems);
  if (!data) return;
  engine::Scene scene(eng, eng, data->name, -1, file);
  loader.Build(*data, scene, problems);
  scene.BeginBuilding();  // tearing it down must not run hooks either
  scene.RootList().clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  fixture.fs->files[kInput.string()] = std::string(reinterpret_cast<const char*>(data), size);
  BuildWithoutHooks(*fixture.engine, kInput);
  BuildWithoutHooks(*fixture.engine, kHost);
  return 0;
}
