#pragma once
// Shared test helpers: an engine fixture with a fresh temporary data folder, a hook recorder
// that components push their calls into, and frame stepping.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace testing_support {

// Component-wise comparison of two vectors, each axis within eps.
inline void ExpectNear(const engine::Vec3& a, const engine::Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// What the lookups of the fixtures throw when the thing looked up is not there.
struct MissingInScene : std::runtime_error {
  using std::runtime_error::runtime_error;
};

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
  engine::Scene& Scene() { return engine->GetActiveScene(); }
  // Writes a file under the temporary assets folder and returns its path.
  std::filesystem::path WriteAsset(const std::string& relative, const std::string& text);

  // Scene lookups that fail the test (not crash it) when the object or component is missing:
  // they throw MissingInScene, which GoogleTest reports as the test's failure, rather than hand
  // back a reference to nothing.
  engine::SceneObject& Object(const std::string& path) {
    engine::SceneObject* o = Scene().Find(path);
    if (!o) throw MissingInScene("no object " + path);
    return *o;
  }
  template <class T>
  T& Get(const std::string& path) {
    T* c = Object(path).GetComponent<T>();
    if (!c) throw MissingInScene("no " + std::string(T::TypeName) + " on " + path);
    return *c;
  }
  bool Shown(const std::string& path) { return Object(path).ActiveInHierarchy(); }
  // A press and a release of the primary pointer, one frame each, at a screen pixel (origin
  // bottom-left).
  void Tap(engine::Vec2 p) {
    engine->GetInput().QueueButton(0, true, p);
    Frames(1);
    engine->GetInput().QueueButton(0, false, p);
    Frames(1);
  }

  TempDir temp;
  std::filesystem::path assets;
  std::filesystem::path data;
  std::unique_ptr<engine::LogCapture> log;
  std::unique_ptr<engine::Engine> engine;
};

}  // namespace testing_support
