#pragma once
// The engine: owns the active scene, time, input, the global random generator, the preference
// store, the routine scheduler and the engine systems (physics, tweens, UI), and runs the frame.
//
// The devices and outside SDKs (engine/device.h), the preference store (engine/prefs.h) and the
// file layer (engine/file_system.h) are only declared here: a file that uses one includes it.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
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

// The build: scene files by build index, from assets/build.json.
struct BuildList {
  std::vector<std::filesystem::path> scenes;  // relative to the assets folder
  static std::optional<BuildList> Load(const std::filesystem::path& assetsDir, std::string& error);
};

class Engine;
namespace detail {
// Engine's constructor and destructor: the running engine is the latest one still alive.
void EngineStarted(Engine* engine);
void EngineEnded(Engine* engine);
}  // namespace detail

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that is running (the most recently created one still alive). Code that has a
  // component, a scene object or a scene reaches its engine through it (GetEngine()); this is
  // only for the static entry points that start from nothing: the physics queries, Camera::Main,
  // Gui::Label, Tweens::To without a target, the injection container's Instance, the static
  // scene searches, pointer raycast and haptic pulse of utils/ and ui/, and the helpers below
  // (behind static properties stored as preferences, random picks and normalised input).
  static Engine& Current();
  static Engine* CurrentOrNull();

  Time& GetTime() { return _time; }
  Input& GetInput() { return _input; }
  Random& GetRandom() { return _random; }
  PreferenceStore& Prefs() { return *_prefs; }
  Devices& GetDevices() { return *_devices; }
  RoutineScheduler& Routines() { return _routines; }
  IFileSystem& FileSystem() { return *_fs; }
  const EngineConfig& Config() const { return _config; }
  // The developer switches of the config, on or off while running (tests, a developer console).
  void SetDeveloper(bool on) { _config.developer = on; }

  bool HasScene() const { return _scene != nullptr; }
  Scene& ActiveScene() { return *_scene; }

  void SetBuild(BuildList build) { _build = std::move(build); }
  const BuildList& Build() const { return _build; }
  int SceneCountInBuildSettings() const { return static_cast<int>(_build.scenes.size()); }
  int ActiveBuildIndex() const { return _scene ? _scene->BuildIndex() : -1; }

  // Requests a load; it happens at the end of the current frame. The last request wins.
  void LoadScene(int buildIndex);
  void LoadScene(const std::filesystem::path& sceneFile);
  // Loads at once (start-up and tests). False, with an error line, when the scene is bad; the
  // current scene then stays.
  bool LoadSceneNow(int buildIndex);
  bool LoadSceneNow(const std::filesystem::path& sceneFile, int buildIndex = -1);
  // An empty scene to build in code (tests). Refused with an error from inside a frame or a
  // hook (the scene that is running stays and is returned): the code that runs is in it.
  Scene& NewEmptyScene(std::string name = "Untitled");
  // Destroys the scene (disable and destroy hooks first). From inside a frame, a hook or the
  // scene's own unload it is deferred, with a warning, to the end of the frame (of the next one
  // when no frame is running), like a load; a later load request replaces it.
  void UnloadScene();

  // One frame of unscaledDelta seconds (clamped to the maximum frame time).
  void Frame(float unscaledDelta);

  // Destruction happens at the end of the frame (or after delay seconds of game time).
  void Destroy(Object* object, float delaySeconds = 0);
  void Destroy(SceneObject* object, float delaySeconds = 0) { Destroy(static_cast<Object*>(object), delaySeconds); }
  // A copy of original's subtree under parent. Settings are copied through the descriptors, and
  // references into the original subtree point into the copy.
  SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                           SceneObject* parent = nullptr);

  // A new copy of a prefab file (relative to the assets folder) under parent, its creation hooks
  // run inside the call. Nothing (with the errors logged) when the prefab is bad.
  SceneObject* InstantiatePrefab(const std::filesystem::path& prefab, SceneObject* parent = nullptr);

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
  const std::vector<std::unique_ptr<EngineSystem>>& Systems() const { return _systems; }

  // Hooks for the walks in lifecycle.cpp.
  void NotifyDestroying(SceneObject& o);

 private:
  void RunStarts(Scene& scene);
  void RunFixedSteps(Scene& scene);
  void RunHook(Scene& scene, Scene::HookList list, void (Component::*hook)(), const char* name);
  void EndOfFrame();
  // Whether code is running that the scene's removal would pull the ground from under.
  bool SceneInUse() const;
  void DoUnload();
  void ProcessDestroyQueue();
  bool DoLoad(const std::filesystem::path& file, int buildIndex);
  SceneObject* InstantiateCopy(const SceneObject& original, SceneObject* parent, const Vec3* position,
                               const Quat* rotation);

  EngineConfig _config;
  std::shared_ptr<IFileSystem> _fs;
  Time _time;
  Input _input;
  Random _random;
  std::unique_ptr<PreferenceStore> _prefs;
  std::unique_ptr<Devices> _devices;
  RoutineScheduler _routines;
  BuildList _build;
  std::unique_ptr<Scene> _scene;
  std::vector<std::unique_ptr<EngineSystem>> _systems;
  static size_t NextSystemKey() {
    static std::atomic<size_t> next{0};
    return next++;
  }
  mutable std::vector<EngineSystem*> _systemByType;  // by NextSystemKey of the type asked for
  struct PendingLoad {
    std::filesystem::path file;
    int buildIndex;
  };
  std::optional<PendingLoad> _pendingLoad;
  bool _pendingUnload = false;
  struct DelayedDestroy {
    uint32_t slot, generation;
    double at;
  };
  std::vector<DelayedDestroy> _delayed;
  std::vector<std::pair<uint32_t, uint32_t>> _destroyQueue;
  std::vector<std::pair<uint32_t, uint32_t>> _destroySpare;  // the other half of the queue's swap
  static constexpr size_t kDestroyRoom = 64;
  bool _inFrame = false;
};

// The running engine's parts, for static functions that have nothing to start from.
inline Input& GameInput() { return Engine::Current().GetInput(); }
inline Random& GameRandom() { return Engine::Current().GetRandom(); }
inline PreferenceStore& Prefs() { return Engine::Current().Prefs(); }

}  // namespace engine
