#pragma once
// The shipped build, played end to end: a session on the real assets and a fresh data folder,
// driven by the autopilot (or a script), with the level reports and the analytics events it
// produced.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/input_script.h"
#include "app/level_run.h"
#include "app/runner.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "tests/support/test_support.h"
#include <nlohmann/json.hpp>

namespace levels_test {

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class LevelsGameTest : public ::testing::Test {
 protected:
  LevelsGameTest() { engine::Log::SetStderr(false); }
  ~LevelsGameTest() override { engine::Log::SetStderr(true); }

  // A new process on the data folder: the engine booted at the boot scene.
  void Boot(uint64_t seed = 1) {
    eng.reset();
    app::RunOptions run;
    run.seed = seed;
    run.scene = "0";
    std::ostringstream out;
    eng = app::StartSession(run, data.Path(), out);
    ASSERT_TRUE(eng) << out.str();
    pilot = std::make_unique<app::Autopilot>(seed);
    tracker = app::LevelTracker();
  }

  // Frames until `levels` more levels are complete (or the time runs out, which fails).
  // probe runs after every frame.
  void PlayLevels(int levels, const std::function<void()>& probe = {}) {
    const int target = static_cast<int>(reports.size()) + levels;
    for (int f = 0; f < 60 * 120 * levels && static_cast<int>(reports.size()) < target; ++f) {
      if (script) script->Feed(eng->GetInput(), eng->GetTime().unscaledTime);
      else pilot->BeforeFrame(*eng);
      eng->Frame(1.0f / 60);
      if (auto r = tracker.AfterFrame(*eng)) reports.push_back(*r);
      if (probe) probe();
    }
    ASSERT_EQ(static_cast<int>(reports.size()), target) << "the autopilot stopped at: " << pilot->Phase();
    for (int f = 0; f < 2; ++f) {  // the next level starts, and reports its start
      eng->Frame(1.0f / 60);
      tracker.AfterFrame(*eng);
      if (probe) probe();
    }
  }

  // The analytics events of the publisher's SDK, as "event level attempt".
  std::vector<std::string> PublisherEvents() const {
    std::vector<std::string> out;
    for (const auto& line : Lines(ReadText(data.Path() / "analytics.jsonl"))) {
      const auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_discarded() || j.value("sdk", "") != "publisher" || !j.contains("level")) continue;
      out.push_back(j.value("event", "") + " " + std::to_string(j.value("level", 0)) + " " +
                    std::to_string(j.value("attempt", 0)));
    }
    return out;
  }

  engine::SceneObject* Find(const std::string& path) { return eng->GetActiveScene().Find(path); }

  testing_support::TempDir data;
  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<app::Autopilot> pilot;
  std::optional<app::InputScript> script;
  app::LevelTracker tracker;
  std::vector<app::LevelReport> reports;
};

}  // namespace levels_test
