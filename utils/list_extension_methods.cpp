/*
 * Sorts objects by distance and vectors by one axis, returning new lists and leaving the caller's
 * object list as it was. The three vector sorts share SortByAxis and differ only in the component
 * index they pass.
 */
#include "utils/list_extension_methods.h"

#include <algorithm>

#include "engine/transform.h"

namespace utils {

std::vector<engine::SceneObject*> ListExtensionMethods::SortByDistance(const std::vector<engine::SceneObject*>& objects,
                                                                      const engine::Vec3& mesureFrom) {
  // Each distance once, then a stable sort of the pairs.
  std::vector<std::pair<float, engine::SceneObject*>> keyed;
  keyed.reserve(objects.size());
  // Entries must not be null, as each one is dereferenced for its position.
  for (engine::SceneObject* o : objects) keyed.emplace_back(glm::distance(o->GetTransform().Position(), mesureFrom), o);
  // Comparing only the distance keeps ties in input order; comparing whole pairs would order them
  // by pointer.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<engine::SceneObject*> out;
  out.reserve(keyed.size());
  for (const auto& k : keyed) out.push_back(k.second);
  return out;
}

namespace {
// The by-value parameter is the working copy that gets sorted; axis must be 0, 1 or 2.
std::vector<engine::Vec3> SortByAxis(std::vector<engine::Vec3> data, int axis) {
  if (data.size() < 2) return data;
  std::stable_sort(data.begin(), data.end(),
                   [axis](const engine::Vec3& a, const engine::Vec3& b) { return a[axis] < b[axis]; });
  return data;
}
}  // namespace

std::vector<engine::Vec3> ListExtensionMethods::SortListV3X(std::vector<engine::Vec3> data) {
  return SortByAxis(std::move(data), 0);
}
std::vector<engine::Vec3> ListExtensionMethods::SortListV3Y(std::vector<engine::Vec3> data) {
  return SortByAxis(std::move(data), 1);
}
std::vector<engine::Vec3> ListExtensionMethods::SortListV3Z(std::vector<engine::Vec3> data) {
  return SortByAxis(std::move(data), 2);
}

}  // namespace utils
