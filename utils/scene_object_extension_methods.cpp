/*
 * Destroys an object's children or moves them to another parent, working from a list of handles
 * taken beforehand.
 */
#include "utils/scene_object_extension_methods.h"

#include <vector>

#include "engine/engine.h"

namespace utils {

namespace {
// Re-parenting shortens the child list, so indexing it live would skip entries: once child 0
// leaves, the former child 1 takes its place.
std::vector<engine::Handle<engine::SceneObject>> SnapshotChildren(const engine::SceneObject& parent) {
  std::vector<engine::Handle<engine::SceneObject>> out;
  out.reserve(parent.ChildCount());
  for (size_t i = 0; i < parent.ChildCount(); ++i) out.emplace_back(parent.Child(i));
  return out;
}
}  // namespace

void SceneObjectExtensionMethods::DestroyChildrens(engine::SceneObject& parent) {
  for (const auto& child : SnapshotChildren(parent))
    if (child) parent.GetEngine().Destroy(child.Get());
}

void SceneObjectExtensionMethods::MoveChildrens(engine::SceneObject& from, engine::SceneObject& to) {
  for (const auto& child : SnapshotChildren(from))
    if (child) child->SetParent(&to, true);
}

}  // namespace utils
