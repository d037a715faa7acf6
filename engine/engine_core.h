#pragma once
// What the engine's parts see of the engine: the systems that take part in the frame, the
// configuration, and the running engine's state (time, input, random, preferences, devices,
// routines, files, the active scene, the systems). The Engine class (engine/engine.h) builds on
// it with the frame, scene loads and object lifetimes; it sits above every part, so no part
// includes its header.
//
// The devices and outside SDKs (engine/device.h), the preference store (engine/prefs.h) and the
// file layer (engine/file_system.h) are only declared here: a file that uses one includes it.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/input.h"
#include "engine/random.h"
#include "engine/routine_scheduler.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace engine {

struct Devices;
class IFileSystem;
class PreferenceStore;

// A part of the engine that takes part in the frame (physics, tweens, the UI event system).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Step 3, once per fixed step, after the physics-step hooks.
  virtual void FixedStep(Scene& scene, float fixedDeltaTime) {}
  // Step 1, after input was latched.
  virtual void AfterInput(Scene& scene) {}
  // Step 6.
  virtual void AfterRoutines(Scene& scene, float deltaTime) {}
  // Before the scene's objects are destroyed at unload.
  virtual void SceneUnloading(Scene& scene) {}
  // An object is about to be destroyed (deferred destruction, unload).
  virtual void ObjectDestroying(SceneObject& object) {}
};

struct EngineConfig {
  std::filesystem::path assetsDir = "assets";
  std::filesystem::path dataDir;  // empty: nothing is written to disk
  uint64_t seed = 1;
  std::shared_ptr<IFileSystem> fileSystem;  // default: the disk
  // At most this many objects in one scene or prefab, prefab contents included (more is an error).
  size_t maxSceneObjects = 100000;
  // Developer switches on: shortcuts a game offers for testing (a key that fills a bar). Off for
  // players.
  bool developer = false;
};

class EngineCore;
namespace detail {
// The engine's constructor and destructor: the running engine is the latest one still alive.
void EngineStarted(EngineCore* engine);
void EngineEnded(EngineCore* engine);
}  // namespace detail

class EngineCore {
 public:
  EngineCore(const EngineCore&) = delete;
  EngineCore& operator=(const EngineCore&) = delete;

  // The engine that is running (the most recently created one still alive). Code that has a
  // component, a scene object or a scene reaches its engine through it (GetEngine(), or
  // GetCore() inside the engine's parts); this is only for the static entry points that start
  // from nothing: the physics queries, Camera::Main, Gui::Label, Tweens::To without a target,
  // the injection container's Instance, the static scene searches, pointer raycast and haptic
  // pulse of utils/ and ui/, and the helpers below (behind static properties stored as
  // preferences, random picks and normalised input). Engine::Current() gives the whole engine.
  static EngineCore& Current();
  static EngineCore* CurrentOrNull();

  Time& GetTime() { return _time; }
  Input& GetInput() { return _input; }
  Random& GetRandom() { return _random; }
  PreferenceStore& GetPrefs() { return *_prefs; }
  Devices& GetDevices() { return *_devices; }
  RoutineScheduler& GetRoutines() { return _routines; }
  IFileSystem& GetFileSystem() { return *_fs; }
  const EngineConfig& GetConfig() const { return _config; }
  // The developer switches of the config, on or off while running (tests, a developer console).
  void SetDeveloper(bool on) { _config.developer = on; }

  bool HasScene() const { return _scene != nullptr; }
  Scene& GetActiveScene() { return *_scene; }

  void AddSystem(std::unique_ptr<EngineSystem> system) {
    _systems.push_back(std::move(system));
    _systemByType.clear();
  }
  // Looked up once per type (some are asked for by every new tween), then kept.
  template <class S>
  S* GetSystem() const {
    static const size_t key = NextSystemKey();
    if (key < _systemByType.size() && _systemByType[key]) return static_cast<S*>(_systemByType[key]);
    for (const auto& s : _systems)
      if (auto* p = dynamic_cast<S*>(s.get())) {
        if (key >= _systemByType.size()) _systemByType.resize(key + 1, nullptr);
        _systemByType[key] = p;
        return p;
      }
    return nullptr;
  }
  const std::vector<std::unique_ptr<EngineSystem>>& GetSystems() const { return _systems; }

 protected:
  // Only the Engine is made (engine/engine.h); it fills in what needs its own code.
  explicit EngineCore(EngineConfig config);
  ~EngineCore();

  EngineConfig _config;
  std::shared_ptr<IFileSystem> _fs;
  Time _time;
  Input _input;
  Random _random;
  std::unique_ptr<PreferenceStore> _prefs;
  std::unique_ptr<Devices> _devices;
  RoutineScheduler _routines;
  std::unique_ptr<Scene> _scene;
  std::vector<std::unique_ptr<EngineSystem>> _systems;

 private:
  static size_t NextSystemKey() {
    static std::atomic<size_t> next{0};
    return next++;
  }
  mutable std::vector<EngineSystem*> _systemByType;  // by NextSystemKey of the type asked for
};

// The running engine's parts, for static functions that have nothing to start from.
inline Input& GameInput() { return EngineCore::Current().GetInput(); }
inline Random& GameRandom() { return EngineCore::Current().GetRandom(); }
inline PreferenceStore& Prefs() { return EngineCore::Current().GetPrefs(); }

}  // namespace engine
