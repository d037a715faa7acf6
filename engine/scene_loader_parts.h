#pragma once
// What the scene loader's units share (scene_loader.cpp: scenes and objects; prefab_loader.cpp:
// prefab files, instances and overrides): the build context and the readers of JSON objects.
// Only those two include it.
#include <nlohmann/json.hpp>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "engine/scene_loader.h"
#include "engine/value_codec.h"

namespace engine {

using nlohmann::json;

struct SceneLoader::Ctx {
  Scene* scene;
  std::vector<std::string>* errors;
  std::string file;                        // the file the current JSON comes from
  const SceneObject* prefabRoot = nullptr;  // base of "./" references
  std::vector<PendingReference> references;
  std::vector<std::string> prefabStack;    // cycle guard
  int depth = 0;                           // nesting of the object being built, prefabs included
  size_t objects = 0;                      // objects built so far, prefab contents included
  bool tooMany = false;                    // the object limit was reported
  // Room kept from one use to the next: the JSON paths of a component, its settings and one
  // setting (none of them is in use while an object's children are built), and the codecs'
  // context.
  std::string componentPath, settingsPath, settingPath;
  LoadContext load;
  void Error(const std::string& path, const std::string& what) {
    errors->push_back(fmt::format("{}: {}: {}", file, path.empty() ? "/" : path, what));
  }
};

// Internal to the two units that include this header: each gets its own copy.
namespace {
using nlohmann::json;

inline std::string UnknownKeyMessage(std::span<const std::string_view> allowed) {
  std::string list;
  for (std::string_view a : allowed) {
    if (!list.empty()) list += ", ";
    list += a;
  }
  return "unknown key (expected one of: " + list + ")";
}

// The members of a JSON object that a reader knows, found in one pass over the object (rather
// than a look-up per key); the same pass is the one unknown-key check of scene data: every
// other key is an error. m[i] is the member named keys[i], or null.
template <size_t N>
class Members {
 public:
  template <class Error>
  Members(const json& j, const std::array<std::string_view, N>& keys, const std::string& path, Error&& error) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      size_t i = 0;
      while (i < N && keys[i] != k) ++i;
      if (i < N) _at[i] = &*it;
      else error(path + "/" + k, UnknownKeyMessage(keys));
    }
  }
  const json* operator[](size_t i) const { return _at[i]; }

 private:
  std::array<const json*, N> _at{};
};

// The member of a JSON object, or null; one look-up.
inline const json* Member(const json& j, std::string_view key) {
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// path, then "/" and each of the parts, into out (whose room is kept from one use to the next).
template <class... Parts>
const std::string& PathInto(std::string& out, const std::string& path, const Parts&... parts) {
  out.assign(path);
  auto add = [&out](const auto& part) {
    if constexpr (std::is_integral_v<std::decay_t<decltype(part)>>) {
      char digits[24];
      const auto end = fmt::format_to(digits, "{}", part);
      out.append(digits, end);
    } else {
      out += part;
    }
  };
  (add(parts), ...);
  return out;
}

// Object, prefab instance, override and component keys, in the order the messages list them.
constexpr std::array<std::string_view, 3> kSceneKeys{"format", "name", "objects"};
constexpr std::array<std::string_view, 7> kObjectKeys{"name", "tag", "layer", "active", "transform", "components", "children"};
enum ObjectKey { kObjName, kObjTag, kObjLayer, kObjActive, kObjTransform, kObjComponents, kObjChildren };
constexpr std::array<std::string_view, 8> kInstanceKeys{"prefab", "name", "tag", "layer", "active", "transform", "overrides", "children"};
enum InstanceKey { kInstPrefab, kInstName, kInstTag, kInstLayer, kInstActive, kInstTransform, kInstOverrides, kInstChildren };
constexpr std::array<std::string_view, 7> kOverrideKeys{"object", "active", "name", "tag", "layer", "transform", "components"};
enum OverrideKey { kOvObject, kOvActive, kOvName, kOvTag, kOvLayer, kOvTransform, kOvComponents };
constexpr std::array<std::string_view, 3> kComponentKeys{"type", "enabled", "settings"};
enum ComponentKey { kCompType, kCompEnabled, kCompSettings };
constexpr std::array<std::string_view, 4> kOverrideComponentKeys{"type", "index", "enabled", "settings"};
enum OverrideComponentKey { kOcType, kOcIndex, kOcEnabled, kOcSettings };
}  // namespace

}  // namespace engine
