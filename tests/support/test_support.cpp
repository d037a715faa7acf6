/*
 * Sets up one engine per test on its own temporary folder, with a fixed seed and a captured log,
 * and takes it all down again afterwards.
 */
#include "tests/support/test_support.h"

#include <fstream>
#include <random>
#include <unistd.h>

#include "engine/register_types.h"

namespace testing_support {

TempDir::TempDir() {
  std::random_device rd;
  _path = std::filesystem::temp_directory_path() /
          ("fr-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(_path);
}

TempDir::~TempDir() {
  // With an error code, remove_all does not report a failed removal by throwing, which would end
  // the program from a destructor.
  std::error_code ec;
  std::filesystem::remove_all(_path, ec);
}

EngineTest::EngineTest() {
  engine::RegisterEngineTypes();
  assets = temp.Path() / "assets";
  data = temp.Path() / "data";
  std::filesystem::create_directories(assets);
  log = std::make_unique<engine::LogCapture>();
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  engine = std::make_unique<engine::Engine>(Config());
}

EngineTest::~EngineTest() {
  // The engine goes first so that anything it logs while shutting down still meets a live capture;
  // the folder, a member, is removed after this body.
  engine.reset();
  log.reset();
}

engine::EngineConfig EngineTest::Config() const {
  engine::EngineConfig c;
  c.assetsDir = assets;
  c.dataDir = data;
  c.seed = 42;
  return c;
}

void EngineTest::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) engine->Frame(dt);
}

std::filesystem::path EngineTest::WriteAsset(const std::string& relative, const std::string& text) {
  const auto p = assets / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

}  // namespace testing_support
