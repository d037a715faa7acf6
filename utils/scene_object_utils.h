#pragma once
// Scene-wide search used by the injection container and by any game code.
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/tree_walk.h"

namespace utils {

class SceneObjectUtils {
 public:
  SceneObjectUtils() = delete;

  // Every component of type T on an active object of the active scene, in scene order: each root
  // in root order, then depth first; an inactive object hides its whole subtree. T may be any
  // polymorphic type a component can be cast to. A new list each call.
  template <class T>
  static std::vector<T*> Find() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e || !e->HasScene()) return {};
    return Find<T>(e->GetActiveScene());
  }
  // The same in a given scene (the injection container asks for its own scene).
  template <class T>
  static std::vector<T*> Find(const engine::Scene& scene) {
    std::vector<T*> out;
    for (const auto& root : scene.Roots()) Collect(*root, out);
    return out;
  }

 private:
  template <class T>
  static void Collect(const engine::SceneObject& root, std::vector<T*>& out) {
    engine::detail::WalkDepthFirst(root, [&out](const engine::SceneObject& o) {
      if (!o.ActiveInHierarchy()) return false;
      for (const auto& c : o.Components())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      return true;
    });
  }
};

}  // namespace utils
