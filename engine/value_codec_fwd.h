#pragma once
// What descriptors need of the setting codecs, without the JSON library: the contexts a load or a
// copy runs in, the content error, and the codec template itself. Files that describe a class
// with settings, or read scene data, include engine/value_codec.h, which defines the codecs.
#include <nlohmann/json_fwd.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/object.h"

namespace engine {

class SceneObject;
struct ClassDescriptor;

// A content error: what was expected at which JSON path.
struct DataError : std::runtime_error {
  DataError(std::string jsonPath, std::string expected)
      : std::runtime_error(jsonPath + ": expected " + expected), path(std::move(jsonPath)), what_(std::move(expected)) {}
  std::string path;
  std::string what_;
};

// A reference written as a path in the scene, resolved once the whole scene exists.
struct PendingReference {
  std::string path;      // "/Root/Child" from the scene's roots, "." or "./Child" from the prefab root
  std::string jsonPath;  // where it was written
  const SceneObject* base = nullptr;     // the prefab root for relative paths
  const ClassDescriptor* want = nullptr;  // component type; nullptr: the scene object itself
  std::function<void(Object*)> assign;
};

// Assets that settings name by file (materials): each is read once per scene and the one
// instance is shared by everything in that scene that names it, prefab contents included. The
// scene owns the table, so a reload starts from the files again.
struct SharedAssets {
  // The text of a file relative to the assets folder; nothing when it cannot be read.
  std::function<std::optional<std::string>(const std::string& relative)> read;
  std::unordered_map<std::string, std::shared_ptr<void>> loaded;  // by kind and file
};

struct LoadContext {
  std::string file;
  const SceneObject* prefabRoot = nullptr;
  std::vector<PendingReference>* references = nullptr;  // null: references are not allowed here
  SharedAssets* shared = nullptr;                       // null: assets cannot be named here
};

struct CopyContext {
  // Original to copy: filled while the copies are made, then sorted once (Sort) for Map. A plain
  // array, so that a context kept for reuse makes the next copy without allocating.
  std::vector<std::pair<const Object*, Object*>> map;
  void Add(const Object* original, Object* copy) { map.emplace_back(original, copy); }
  void Sort() { std::sort(map.begin(), map.end()); }
  Object* Map(Object* o) const {
    if (!o) return nullptr;
    auto it = std::lower_bound(map.begin(), map.end(), std::pair<const Object*, Object*>(o, nullptr));
    return it != map.end() && it->first == o ? it->second : o;
  }
};

// Load (JSON to value, throwing DataError with the JSON path) and Remap (point handles into a
// copy); defined in engine/value_codec.h, where layers add specialisations for their own types.
template <class T, class Enable = void>
struct ValueCodec;

}  // namespace engine
