#pragma once
// Component lookups that add on demand, and child moves that work on a snapshot of the children
// so that the list changing underneath does not matter.
#include "engine/component.h"
#include "engine/scene_object.h"

namespace utils {

class SceneObjectExtensionMethods {
 public:
  SceneObjectExtensionMethods() = delete;

  template <class T>
  static T* GetOrAddComponent(engine::SceneObject& sceneObject) {
    if (T* found = sceneObject.GetComponent<T>()) return found;
    return sceneObject.AddComponent<T>();
  }
  template <class T>
  static bool HasComponent(const engine::SceneObject& sceneObject) {
    return sceneObject.GetComponent<T>() != nullptr;
  }
  // Destroys every direct child's object; the engine finishes destruction at the end of the frame.
  static void DestroyChildrens(engine::SceneObject& parent);
  // Re-parents every direct child of from under to, in order, keeping world placements.
  static void MoveChildrens(engine::SceneObject& from, engine::SceneObject& to);
};

class ComponentExtensionMethods {
 public:
  ComponentExtensionMethods() = delete;

  template <class T>
  static T* AddComponent(engine::Component& component) {
    return component.GetSceneObject().AddComponent<T>();
  }
  template <class T>
  static T* GetOrAddComponent(engine::Component& component) {
    return SceneObjectExtensionMethods::GetOrAddComponent<T>(component.GetSceneObject());
  }
  template <class T>
  static bool HasComponent(const engine::Component& component) {
    return SceneObjectExtensionMethods::HasComponent<T>(component.GetSceneObject());
  }
};

}  // namespace utils
