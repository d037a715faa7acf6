#pragma once
// The engine: owns the active scene, time, input, the global random generator, the preference
// store, the routine scheduler and the engine systems (physics, tweens, UI), and runs the frame.
// What its parts need of it is the core (engine/engine_core.h); this adds the frame, scene
// loads, and making and destroying objects, and sits above every part.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine_core.h"

namespace engine {

// The build: scene files by build index, from assets/build.json.
struct BuildList {
  std::vector<std::filesystem::path> scenes;  // relative to the assets folder
  static std::optional<BuildList> Load(const std::filesystem::path& assetsDir, std::string& error);
};

class Engine : public EngineCore {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine (see EngineCore::Current), as the whole engine.
  static Engine& Current() { return static_cast<Engine&>(EngineCore::Current()); }
  static Engine* CurrentOrNull() { return static_cast<Engine*>(EngineCore::CurrentOrNull()); }

  void SetBuild(BuildList build) { _build = std::move(build); }
  const BuildList& GetBuild() const { return _build; }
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

  // Hooks for the walks in lifecycle.cpp.
  void NotifyDestroying(SceneObject& o);

 private:
  void RunStarts(Scene& scene);
  void RunFixedSteps(Scene& scene);
  void EndOfFrame();
  // Whether code is running that the scene's removal would pull the ground from under.
  bool SceneInUse() const;
  void DoUnload();
  void ProcessDestroyQueue();
  bool DoLoad(const std::filesystem::path& file, int buildIndex);
  SceneObject* InstantiateCopy(const SceneObject& original, SceneObject* parent, const Vec3* position,
                               const Quat* rotation);

  BuildList _build;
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

}  // namespace engine
