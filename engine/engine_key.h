#pragma once
// The passkey of the engine's own bookkeeping (child lists, raw setters, a component's life
// state, attaching a component): only the engine's core can make one, so game code can read
// what it needs but never change the state the walks depend on.

namespace engine {

class EngineKey {
  EngineKey() = default;
  friend class Engine;
  friend class Scene;
  friend class SceneObject;
  friend class SceneLoader;
  friend struct LifecycleAccess;  // the lifecycle walks (lifecycle.cpp)
};

}  // namespace engine
