#pragma once
// Scenes and prefabs as data (docs/scenes.md). Parse reads and checks the JSON; Build creates
// the objects, loads the settings through the descriptors and resolves references. Every
// problem found is one line naming the file, the JSON path and what was expected.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class EngineCore;
struct ClassDescriptor;
class Scene;
class SceneObject;

constexpr int kSceneFormat = 1;
// Nesting of one scene or prefab, prefab contents included: deeper is an error naming the file and
// the JSON path where the limit was passed (as is passing EngineConfig::maxSceneObjects).
constexpr int kMaxSceneDepth = 100;

struct SceneData {
  std::filesystem::path file;
  std::string name;
  nlohmann::json doc;
};

class SceneLoader {
 public:
  explicit SceneLoader(EngineCore& engine) : _engine(engine) {}

  std::optional<SceneData> Parse(const std::filesystem::path& file, std::vector<std::string>& errors);
  // False when any problem was found; the errors say which.
  bool Build(const SceneData& data, Scene& scene, std::vector<std::string>& errors);

  // Loads a prefab file (cached) and builds its root under parent, without hooks.
  SceneObject* BuildPrefab(const std::filesystem::path& prefab, Scene& scene, SceneObject* parent,
                           std::vector<std::string>& errors);

 private:
  struct Ctx;
  // What an object, a prefab instance and an override may say of an object; one parser with one
  // set of checks for all three.
  struct ObjectHeader {
    std::optional<std::string> name, tag;
    std::optional<int> layer;
    std::optional<bool> active;
  };
  // The header's members (each null when absent).
  bool ReadHeader(const nlohmann::json* name, const nlohmann::json* tag, const nlohmann::json* layer,
                  const nlohmann::json* active, const std::string& path, Ctx& ctx, ObjectHeader& header);
  static void ApplyHeader(const ObjectHeader& header, SceneObject& obj);
  bool CountObject(const std::string& path, Ctx& ctx);
  SceneObject* BuildObject(const nlohmann::json& j, const std::string& path, Ctx& ctx, SceneObject* parent);
  SceneObject* BuildPrefabInstance(const nlohmann::json& j, const std::string& path, Ctx& ctx, SceneObject* parent);
  // transform: the object's "transform" member, or null.
  const ClassDescriptor* TransformTypeOf(const nlohmann::json* transform, const std::string& path, Ctx& ctx);
  // path: the object's JSON path.
  void BuildComponents(const nlohmann::json& comps, const std::string& path, Ctx& ctx, SceneObject& obj);
  void ApplyTransform(const nlohmann::json& j, const std::string& path, Ctx& ctx, SceneObject& obj);
  // Every key of settings but skip is a setting of c.
  void ApplyComponentSettings(const nlohmann::json& settings, const std::string& path, Ctx& ctx, class Component& c,
                              std::string_view skip = {});
  void ApplyOverrides(const nlohmann::json& list, const std::string& path, Ctx& ctx, SceneObject& root);
  // The parsed prefab of a file (its name as the key of the caches).
  const nlohmann::json* PrefabDoc(const std::string& file, std::vector<std::string>& errors);
  void Resolve(Ctx& ctx);

  EngineCore& _engine;
  // The prefab documents this loader has used, shared with the process-wide cache of parsed
  // prefabs (scene_loader.cpp), so that every level does not parse the same prefabs again.
  std::unordered_map<std::string, std::shared_ptr<const nlohmann::json>> _prefabCache;
  // A prefab's name in scene data -> its file's name.
  std::unordered_map<std::string, std::string> _prefabFiles;
};

}  // namespace engine
