#pragma once
// Shared test helpers: an engine fixture with a fresh temporary data folder, a hook recorder
// that components push their calls into, and frame stepping.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"

namespace testing_support {

// A folder under the system's temporary folder, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
};

// What happened, in order: "A.Awake", "B.Start", ...
struct Recorder {
  std::vector<std::string> calls;
  void Add(std::string s) { calls.push_back(std::move(s)); }
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;

  engine::EngineConfig Config() const;
  // Runs n frames of 1/60 s.
  void Frames(int n = 1, float dt = 1.0f / 60.0f);
  engine::Scene& Scene() { return engine->ActiveScene(); }
  // Writes a file under the temporary assets folder and returns its path.
  std::filesystem::path WriteAsset(const std::string& relative, const std::string& text);

  TempDir temp;
  std::filesystem::path assets;
  std::filesystem::path data;
  std::unique_ptr<engine::LogCapture> log;
  std::unique_ptr<engine::Engine> engine;
};

}  // namespace testing_support
