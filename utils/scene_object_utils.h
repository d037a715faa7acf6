#pragma once
// Scene-wide search used by the injection container and by any game code.
#include <vector>

#include "engine/engine.h"

class SceneObjectUtils {
 public:
  SceneObjectUtils() = delete;

  // Every component of type T on an active object of the active scene, in scene order: each root
  // in root order, then depth first; an inactive object hides its whole subtree. T may be any
  // polymorphic type a component can be cast to. A new list each call.
  template <class T>
  static std::vector<T*> Find() {
    std::vector<T*> out;
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e || !e->HasScene()) return out;
    for (const auto& root : e->ActiveScene().Roots()) Collect(*root, out);
    return out;
  }

 private:
  template <class T>
  static void Collect(const engine::SceneObject& o, std::vector<T*>& out) {
    if (!o.ActiveInHierarchy()) return;
    for (const auto& c : o.Components())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (size_t i = 0; i < o.ChildCount(); ++i) Collect(*o.Child(i), out);
  }
};
