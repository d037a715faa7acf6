// Prefab files (parsed once per process and shared), prefab instances with their overrides, and
// prefabs built on their own (Engine::InstantiatePrefab).
#include <mutex>

#include "engine/engine_core.h"
#include "engine/file_system.h"
#include "engine/json_text.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/scene_loader_parts.h"
#include "engine/transform.h"

namespace engine {

using nlohmann::json;

namespace {
// Parsed prefab documents by file, each with the text it was parsed from: a document is used
// again only while its file reads the same, so an edited prefab (or another engine's file
// system) is parsed afresh. Only documents that passed the checks below are kept.
class ParsedPrefabs {
 public:
  // The text is compared as well as the key, so a file that changed on disk misses here and is
  // parsed again. The result is a shared_ptr, so a caller's document stays alive even when Keep
  // later replaces the entry.
  std::shared_ptr<const json> Find(const std::string& key, const std::string& text) {
    std::lock_guard lock(_mutex);
    auto it = _docs.find(key);
    return it != _docs.end() && it->second.text == text ? it->second.doc : nullptr;
  }
  void Keep(const std::string& key, std::string text, std::shared_ptr<const json> doc) {
    std::lock_guard lock(_mutex);
    // Overwrites the entry for an older text of the same file. Loaders that still hold the old
    // document keep it through their own shared_ptr.
    _docs[key] = Entry{std::move(text), std::move(doc)};
  }

 private:
  struct Entry {
    std::string text;
    std::shared_ptr<const json> doc;
  };
  // Guards _docs, because a single instance serves every loader in the process.
  std::mutex _mutex;
  std::unordered_map<std::string, Entry> _docs;
};

// Built on first use; the language guarantees that concurrent first calls construct it once.
ParsedPrefabs& SharedPrefabs() {
  static ParsedPrefabs prefabs;
  return prefabs;
}
}  // namespace

// Looks in the loader's own cache first, without reading the file, so one loader keeps using the
// same version of a prefab even if the file changes meanwhile. The pointer returned is owned by
// _prefabCache. Null with no new error means the file could not be read; null with an error means
// its content was refused. Refused documents enter neither cache, so each further reference reads
// and reports them again.
const json* SceneLoader::PrefabDoc(const std::string& key, std::vector<std::string>& errors) {
  if (auto it = _prefabCache.find(key); it != _prefabCache.end()) return it->second.get();
  auto text = _engine.GetFileSystem().ReadAll(std::filesystem::path(key));
  if (!text) return nullptr;  // the caller names where it was referenced
  if (auto shared = SharedPrefabs().Find(key, *text)) return _prefabCache.emplace(key, std::move(shared)).first->second.get();
  json doc;
  std::vector<std::string> duplicates;
  try {
    doc = ParseJson(*text, duplicates);
  } catch (const json::exception& e) {
    errors.push_back(fmt::format("{}: /: expected valid JSON ({})", key, e.what()));
    return nullptr;
  }
  if (!duplicates.empty()) {
    for (const auto& d : duplicates) errors.push_back(fmt::format("{}: {}: expected each key once in an object", key, d));
    return nullptr;
  }
  // The order of the tests matters: indexing an array or a number by key throws, and indexing this
  // non-const document by a key it lacks would insert a null member.
  if (!doc.is_object() || !doc.contains("format") || doc["format"] != kSceneFormat) {
    errors.push_back(fmt::format("{}: /format: expected {}", key, kSceneFormat));
    return nullptr;
  }
  // Both builders index "root" on the const document without looking first, which is undefined for
  // a missing key, so no document may be kept without passing this test.
  if (!doc.contains("root") || !doc["root"].is_object()) {
    errors.push_back(fmt::format("{}: /root: expected the prefab's root object", key));
    return nullptr;
  }
  auto parsed = std::make_shared<const json>(std::move(doc));
  SharedPrefabs().Keep(key, std::move(*text), parsed);
  return _prefabCache.emplace(key, std::move(parsed)).first->second.get();
}

// Builds the prefab's own content first, then lays the scene's header, transform and overrides
// over it, and adds extra children last. The references it queues are given a base here but are
// left for the caller to resolve.
SceneObject* SceneLoader::BuildPrefabInstance(const json& j, const std::string& path, Ctx& ctx, SceneObject* parent) {
  const Members m(j, kInstanceKeys, path, [&](const auto& p, const auto& w) { ctx.Error(p, w); });
  if (!m[kInstPrefab]->is_string()) {
    ctx.Error(path + "/prefab", "expected a prefab file name relative to the assets folder");
    return nullptr;
  }
  const std::string& rel = m[kInstPrefab]->get_ref<const std::string&>();
  // Any ".." is refused, even inside a name such as "a..b.json". A leading slash is refused
  // because joining an absolute path to assetsDir would discard assetsDir.
  if (rel.find("..") != std::string::npos || (!rel.empty() && rel[0] == '/')) {
    ctx.Error(path + "/prefab", "expected a path inside the assets folder");
    return nullptr;
  }
  // The file's name, made once per prefab a loader meets (levels place the same few hundreds of times).
  auto [known, isNew] = _prefabFiles.try_emplace(rel);
  if (isNew) known->second = (_engine.GetConfig().assetsDir / rel).string();
  const std::string& file = known->second;
  // The stack holds the prefabs being built right now, outermost first. If a scene places A, A
  // places B and B places A, the stack is [A, B] when the inner A is met, and it is refused.
  // Placing A twice side by side is fine, since the first is popped before the second starts.
  for (const auto& open : ctx.prefabStack)
    if (open == file) {
      ctx.Error(path + "/prefab", "expected a prefab that does not contain itself");
      return nullptr;
    }
  const size_t errorsBefore = ctx.errors->size();
  const json* doc = PrefabDoc(file, *ctx.errors);
  if (!doc) {
    // PrefabDoc has already reported bad content; only an unreadable file leaves the count
    // unchanged and needs an error here.
    if (ctx.errors->size() == errorsBefore) {
      const std::string why = UnreadableReason(file);
      ctx.Error(path + "/prefab", fmt::format("expected a readable prefab file: \"{}\" {}", rel,
                                              why.empty() ? "cannot be read" : why));
    }
    return nullptr;
  }

  // Build the prefab's content in its own file context: errors name the prefab file, and "./"
  // references there are relative to the instance's root.
  const std::string outerFile = ctx.file;
  const SceneObject* outerRoot = ctx.prefabRoot;
  ctx.prefabStack.push_back(file);
  ctx.file = file;
  ctx.prefabRoot = nullptr;
  SceneObject* root = nullptr;
  {
    // The root must exist before its own "./" references are queued: build it, then point the
    // references queued for this prefab at it.
    const size_t firstRef = ctx.references.size();
    root = BuildObject((*doc)["root"], "/root", ctx, parent);
    for (size_t i = firstRef; i < ctx.references.size(); ++i)
      if (!ctx.references[i].base) ctx.references[i].base = root;
  }
  // Restored before the null check, so a failed root also leaves the context as the caller had it.
  ctx.prefabStack.pop_back();
  ctx.file = outerFile;
  ctx.prefabRoot = outerRoot;
  if (!root) return nullptr;

  // Overrides from the scene; "./" in them is relative to this instance.
  const SceneObject* savedRoot = ctx.prefabRoot;
  ctx.prefabRoot = root;
  ObjectHeader header;
  ReadHeader(m[kInstName], m[kInstTag], m[kInstLayer], m[kInstActive], path, ctx, header);
  ApplyHeader(header, *root);
  if (m[kInstTransform]) ApplyTransform(*m[kInstTransform], PathInto(ctx.componentPath, path, "/transform"), ctx, *root);
  // Runs after the instance's own header and transform, so an override aimed at the root is
  // applied over them. It runs before the children are added, so override paths cannot reach
  // those.
  if (m[kInstOverrides]) ApplyOverrides(*m[kInstOverrides], path + "/overrides", ctx, *root);
  if (const json* ch = m[kInstChildren]) {
    if (!ch->is_array()) {
      ctx.Error(path + "/children", "expected an array of objects");
    } else {
      // A local buffer, because building a child can write to the path buffers shared in ctx.
      std::string childPath;
      for (size_t i = 0; i < ch->size(); ++i) BuildObject((*ch)[i], PathInto(childPath, path, "/children/", i), ctx, root);
    }
  }
  ctx.prefabRoot = savedRoot;
  return root;
}

// Entries are applied in list order, and a bad one is reported and skipped without stopping the
// rest. Nothing is rolled back: parts of an entry applied before its error stay applied.
void SceneLoader::ApplyOverrides(const json& list, const std::string& path, Ctx& ctx, SceneObject& root) {
  if (!list.is_array()) {
    ctx.Error(path, "expected an array of overrides");
    return;
  }
  std::string opath;
  for (size_t i = 0; i < list.size(); ++i) {
    PathInto(opath, path, "/", i);
    const json& o = list[i];
    if (!o.is_object()) {
      ctx.Error(opath, "expected an override object");
      continue;
    }
    const Members m(o, kOverrideKeys, opath, [&](const auto& p, const auto& w) { ctx.Error(p, w); });
    if (m[kOvObject] && !m[kOvObject]->is_string()) {
      ctx.Error(opath + "/object", "expected the path of an object inside the prefab (a string)");
      continue;
    }
    const std::string target = m[kOvObject] ? m[kOvObject]->get<std::string>() : "";
    SceneObject* obj = target.empty() || target == "." ? &root : root.Find(target);
    if (!obj) {
      ctx.Error(opath + "/object", "expected the path of an object inside the prefab, not \"" + target + "\"");
      continue;
    }
    ObjectHeader header;
    ReadHeader(m[kOvName], m[kOvTag], m[kOvLayer], m[kOvActive], opath, ctx, header);
    ApplyHeader(header, *obj);
    if (m[kOvTransform]) ApplyTransform(*m[kOvTransform], PathInto(ctx.componentPath, opath, "/transform"), ctx, *obj);
    if (const json* comps = m[kOvComponents]) {
      if (!comps->is_array()) {
        ctx.Error(opath + "/components", "expected an array");
        continue;
      }
      for (size_t k = 0; k < comps->size(); ++k) {
        // cpath refers to the shared componentPath buffer and is read until the end of this pass,
        // which is why the settings path below is built in a different buffer.
        const std::string& cpath = PathInto(ctx.componentPath, opath, "/components/", k);
        const json& c = (*comps)[k];
        const json* typeName = c.is_object() ? Member(c, "type") : nullptr;
        if (!typeName || !typeName->is_string()) {
          ctx.Error(cpath + "/type", "expected a component type name");
          continue;
        }
        const Members cm(c, kOverrideComponentKeys, cpath, [&](const auto& p, const auto& w) { ctx.Error(p, w); });
        const ClassDescriptor* d = Registry::Find(typeName->get_ref<const std::string&>());
        if (!d) {
          ctx.Error(cpath + "/type", "expected a known component type");
          continue;
        }
        // The index counts among the components matching this type, not among all on the object.
        // With two matches, index 1 picks the second and index 2 is an error; with none, even the
        // default 0 fails the range test.
        auto matches = obj->GetComponents(*d);
        size_t index = 0;
        if (const json* at = cm[kOcIndex]) {
          // The JSON parser stores non-negative integers as unsigned, so -1 and 1.0 are both
          // refused here.
          if (!at->is_number_unsigned()) {
            ctx.Error(cpath + "/index", "expected a non-negative integer");
            continue;
          }
          index = at->get<size_t>();
        }
        if (index >= matches.size()) {
          ctx.Error(cpath, fmt::format("expected a {} on '{}' to override", d->name, obj->Name()));
          continue;
        }
        // A wrong value is reported without leaving the pass, so the settings are still applied.
        if (const json* enabled = cm[kOcEnabled]) {
          if (enabled->is_boolean()) matches[index]->SetEnabled(enabled->get<bool>());
          else ctx.Error(cpath + "/enabled", "expected true or false");
        }
        if (const json* settings = cm[kOcSettings])
          ApplyComponentSettings(*settings, PathInto(ctx.settingsPath, cpath, "/settings"), ctx, *matches[index]);
      }
    }
  }
}

// A complete build with its own context: unlike a placed instance it takes no overrides, and it
// resolves its references itself before returning. The result is null when the document or its
// root object cannot be had, with the document's errors added to the caller's list.
SceneObject* SceneLoader::BuildPrefab(const std::filesystem::path& prefab, Scene& scene, SceneObject* parent,
                                      std::vector<std::string>& errors) {
  Ctx ctx{&scene, &errors, prefab.string()};
  const size_t errorsBefore = errors.size();
  const json* doc = PrefabDoc(prefab.string(), errors);
  if (!doc) {
    if (errors.size() == errorsBefore) errors.push_back(fmt::format("{}: /: the prefab file cannot be read", prefab.string()));
    return nullptr;
  }
  // Opened only once the document is known to be usable, and held until the function returns, so
  // it also spans resolving and the active refresh.
  Scene::BuildingScope building(scene);
  // Nested under parent: its depth counts against the limit.
  for (const SceneObject* p = parent; p; p = p->Parent()) ++ctx.depth;
  const size_t firstRef = ctx.references.size();
  SceneObject* root = BuildObject((*doc)["root"], "/root", ctx, parent);
  for (size_t i = firstRef; i < ctx.references.size(); ++i)
    if (!ctx.references[i].base) ctx.references[i].base = root;
  // Must follow the loop above, which supplies the base for "./" references, and the whole build,
  // so that a reference can name an object built after the one holding it.
  Resolve(ctx);
  if (root) root->RefreshActiveInHierarchy();
  return root;
}

}  // namespace engine
