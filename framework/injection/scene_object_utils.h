#pragma once
// Scene-wide component lookups of the injection layer. Namespaced, so the utility library's own
// SceneObjectUtils helpers can live beside it without clashing.
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"

namespace injection {

class SceneObjectUtils {
 public:
  // Every component of type T (or derived) on an active object of the scene: for each root in
  // root order, that root and its descendants depth first; inactive objects are skipped. The
  // pointers are for immediate use (valid until the end of the frame).
  template <class T>
  static std::vector<T*> Find(const engine::Scene& scene) {
    return scene.FindAll<T>(false);
  }
  // The same in the active scene; empty when there is none.
  template <class T>
  static std::vector<T*> Find() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e || !e->HasScene()) return {};
    return Find<T>(e->ActiveScene());
  }
};

}  // namespace injection
