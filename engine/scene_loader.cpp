/*
 * Turns scene JSON into live objects by walking the document depth first, creating an object, then
 * its transform settings, its components and its children. One Ctx travels through the whole build
 * and carries the error list, the nesting depth, the object count, reusable path buffers and the
 * queue of references. A reference met while settings load is queued by QueueReference, and
 * Resolve looks it up once the whole tree stands, because its target may come later in the data.
 * Problems are mostly added to the error list and the walk goes on with the next sibling, so one
 * run can report many of them.
 */
#include "engine/scene_loader.h"

#include <array>
#include <mutex>
#include <span>
#include <type_traits>

#include <fmt/format.h>

#include "engine/engine_core.h"
#include "engine/file_system.h"
#include "engine/json_text.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/scene_loader_parts.h"
#include "engine/value_codec.h"

namespace engine {

using nlohmann::json;

// Checks the form of a reference and postpones its look-up to Resolve, which calls assign with the
// target. A null want asks for the object itself, otherwise for its component of that class.
void QueueReference(LoadContext& ctx, const json& j, const std::string& path, const ClassDescriptor* want,
                    std::function<void(Object*)> assign) {
  // A null is not a string and throws here as well, so a caller that allows null has to handle it
  // first.
  if (!j.is_string()) throw DataError(path, "a reference: an object path such as \"/Root/Child\" or \"./Child\", or null");
  if (!ctx.references) throw DataError(path, "no reference here (references are allowed in scene and prefab settings)");
  // The prefab root is stored with the entry because the context is set again for later
  // components, while Resolve runs after all of them.
  ctx.references->push_back(PendingReference{j.get<std::string>(), path, ctx.prefabRoot, want, std::move(assign)});
  // The file is recorded in the path so that the error can name it.
  ctx.references->back().jsonPath = ctx.file + "\n" + path;
}

// Accepts hex text or an array of numbers. "#ff8000" gives 1, 128/255 (about 0.502), 0 and, with
// no fourth pair, alpha 1.
void ValueCodec<Color>::Load(Color& v, const json& j, LoadContext&, const std::string& path) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    auto hex = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
    // This has to pass before hex runs: stoi throws on text without digits and would take a sign
    // or leading space. The size test comes first, so s[0] exists.
    const bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                    s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!ok) throw DataError(path, "a colour \"#rrggbb\" or \"#rrggbbaa\"");
    v = Color{hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    return;
  }
  auto a = detail::ReadFloats<4>(j, path, 3);
  // a[3] counts only when the array really has four elements; with three, alpha is 1.
  v = Color{a[0], a[1], a[2], j.size() == 4 ? a[3] : 1.0f};
}

// The checks go from the file to its structure, and the first that fails ends the parse, since the
// later ones rely on it. Objects are not looked into here; their problems come up in Build.
std::optional<SceneData> SceneLoader::Parse(const std::filesystem::path& file, std::vector<std::string>& errors) {
  auto text = _engine.GetFileSystem().ReadAll(file);
  if (!text) {
    const std::string why = UnreadableReason(file);
    errors.push_back(fmt::format("{}: /: the file {}", file.string(), why.empty() ? "cannot be read" : why));
    return std::nullopt;
  }
  json doc;
  std::vector<std::string> duplicates;
  try {
    doc = ParseJson(*text, duplicates);
  } catch (const json::exception& e) {
    // Syntax errors, and numbers out of range such as 1e400.
    errors.push_back(fmt::format("{}: /: expected valid JSON ({})", file.string(), e.what()));
    return std::nullopt;
  }
  // Every repeated key gets its own line before the parse gives up.
  if (!duplicates.empty()) {
    for (const auto& d : duplicates) errors.push_back(fmt::format("{}: {}: expected each key once in an object", file.string(), d));
    return std::nullopt;
  }
  if (!doc.is_object()) {
    errors.push_back(fmt::format("{}: /: expected an object with \"format\", \"name\" and \"objects\"", file.string()));
    return std::nullopt;
  }
  // doc is not const, so doc["format"] would insert a null for a missing key; contains goes first
  // to prevent that. The comparison is numeric, so 1.0 passes as 1.
  if (!doc.contains("format") || doc["format"] != kSceneFormat) {
    errors.push_back(fmt::format("{}: /format: expected {}", file.string(), kSceneFormat));
    return std::nullopt;
  }
  if (!doc.contains("objects") || !doc["objects"].is_array()) {
    errors.push_back(fmt::format("{}: /objects: expected an array of objects", file.string()));
    return std::nullopt;
  }
  SceneData d;
  d.file = file;
  // A missing name, or one that is not a string, falls back to the file name without its
  // extension: "levels/Intro.json" gives "Intro". It is read before doc is moved from.
  d.name = doc.contains("name") && doc["name"].is_string() ? doc["name"].get<std::string>() : file.stem().string();
  d.doc = std::move(doc);
  return d;
}

// The result compares error counts, so lines already in errors do not make it false. After a false
// result the objects that could be built are still in the scene.
bool SceneLoader::Build(const SceneData& data, Scene& scene, std::vector<std::string>& errors) {
  const size_t before = errors.size();
  Ctx ctx{&scene, &errors, data.file.string()};
  const Members members(data.doc, kSceneKeys, "", [&](const auto& p, const auto& w) { ctx.Error(p, w); });
  // Lasts until the function returns, so the scene still counts as building while references are
  // resolved and active states refreshed.
  Scene::BuildingScope building(scene);
  std::string objectPath;
  if (const json* objects = members[2]; objects && objects->is_array())  // Parse has checked it
    for (size_t i = 0; i < objects->size(); ++i)
      BuildObject((*objects)[i], PathInto(objectPath, std::string(), "/objects/", i), ctx, nullptr);
  // Needs all roots built: a reference in the first object may name the last one.
  Resolve(ctx);
  for (const auto& root : scene.Roots()) root->RefreshActiveInHierarchy();
  return errors.size() == before;
}

// Members are checked independently: a wrong one is reported and left unset in h, and the others
// are still read. False means this call added an error.
bool SceneLoader::ReadHeader(const json* name, const json* tag, const json* layer, const json* active,
                             const std::string& path, Ctx& ctx, ObjectHeader& h) {
  const size_t before = ctx.errors->size();
  if (name) {
    if (name->is_string()) h.name = name->get_ref<const std::string&>();
    else ctx.Error(path + "/name", "expected the object's name (a string)");
  }
  if (tag) {
    if (tag->is_string()) h.tag = tag->get_ref<const std::string&>();
    else ctx.Error(path + "/tag", "expected a string");
  }
  if (layer) {
    // The range is tested on 64 bits before narrowing to int; 4294967297 would otherwise turn into
    // layer 1.
    if (layer->is_number_integer() && layer->get<int64_t>() >= 0 && layer->get<int64_t>() < 32) h.layer = layer->get<int>();
    else ctx.Error(path + "/layer", "expected an integer from 0 to 31");
  }
  if (active) {
    if (active->is_boolean()) h.active = active->get<bool>();
    else ctx.Error(path + "/active", "expected true or false");
  }
  return ctx.errors->size() == before;
}

// Unset members leave the object as it is, so a header that names only a tag changes only the tag.
void SceneLoader::ApplyHeader(const ObjectHeader& h, SceneObject& obj) {
  if (h.name && obj.Name() != *h.name) obj.SetName(*h.name);
  if (h.tag) obj.SetTag(*h.tag);
  if (h.layer) obj.SetLayer(*h.layer);
  if (h.active) obj.SetActiveSelfRaw(EngineKey{}, *h.active);
}

// Call it before creating an object. With a limit of 3 the fourth call reports the error and
// returns false; the fifth returns false silently because tooMany is set.
bool SceneLoader::CountObject(const std::string& path, Ctx& ctx) {
  const size_t limit = _engine.GetConfig().maxSceneObjects;
  if (++ctx.objects <= limit) return true;
  if (!ctx.tooMany)
    ctx.Error(path, fmt::format("expected at most {} objects in one scene or prefab, prefab contents included", limit));
  ctx.tooMany = true;
  return false;
}

// Returns null when the object cannot be built, and then its children are not visited either. A
// null parent makes it a root.
SceneObject* SceneLoader::BuildObject(const json& j, const std::string& path, Ctx& ctx, SceneObject* parent) {
  if (!j.is_object()) {
    ctx.Error(path, "expected an object");
    return nullptr;
  }
  // Tested before the increment: a root enters with depth 0, so level 100 is built and level 101
  // refused.
  if (ctx.depth >= kMaxSceneDepth) {
    ctx.Error(path, fmt::format("expected at most {} levels of nested objects, prefabs included", kMaxSceneDepth));
    return nullptr;
  }
  // Restores the depth on every way out, the prefab branch and exceptions included, so siblings
  // start from the same level.
  struct DepthScope {
    int& depth;
    explicit DepthScope(int& d) : depth(d) { ++depth; }
    ~DepthScope() { --depth; }
  } depthScope(ctx.depth);
  // Branches off before the key check below, because an instance has its own set of keys and
  // "overrides", for one, would be reported as unknown.
  if (j.find("prefab") != j.end()) return BuildPrefabInstance(j, path, ctx, parent);
  const Members m(j, kObjectKeys, path, [&](const auto& p, const auto& w) { ctx.Error(p, w); });
  ObjectHeader header;
  // The result is not needed: an object with a bad tag or layer is still built, so that problems
  // further down are found too.
  ReadHeader(m[kObjName], m[kObjTag], m[kObjLayer], m[kObjActive], path, ctx, header);
  if (!header.name) {
    // A name of the wrong type was reported by ReadHeader already; only an absent one still needs
    // its line.
    if (!m[kObjName]) ctx.Error(path + "/name", "expected the object's name (a string)");
    return nullptr;
  }
  if (!CountObject(path, ctx)) return nullptr;
  // The transform's class is settled here, at creation; ApplyTransform later only fills in its
  // settings.
  SceneObject* obj = ctx.scene->CreateObject(std::move(*header.name), parent, TransformTypeOf(m[kObjTransform], path, ctx));
  header.name.reset();  // given to the object already
  ApplyHeader(header, *obj);
  if (m[kObjTransform]) ApplyTransform(*m[kObjTransform], PathInto(ctx.componentPath, path, "/transform"), ctx, *obj);
  if (m[kObjComponents]) BuildComponents(*m[kObjComponents], path, ctx, *obj);
  if (const json* ch = m[kObjChildren]) {
    if (!ch->is_array()) {
      ctx.Error(path + "/children", "expected an array of objects");
    } else {
      // Local to this call, because the recursion builds deeper paths while this one is still
      // being read; a buffer shared through ctx would be overwritten.
      std::string childPath;
      for (size_t i = 0; i < ch->size(); ++i) BuildObject((*ch)[i], PathInto(childPath, path, "/children/", i), ctx, obj);
    }
  }
  return obj;
}

// The object's transform class: Transform unless its transform names another (a UI rectangle).
const ClassDescriptor* SceneLoader::TransformTypeOf(const json* transform, const std::string& path, Ctx& ctx) {
  // A wrong type is reported and plain Transform used instead, so the object still gets built. A
  // transform that is not an object is reported by ApplyTransform.
  if (transform && transform->is_object()) {
    if (const json* t = Member(*transform, "type")) {
      const ClassDescriptor* d = t->is_string() ? Registry::Find(t->get_ref<const std::string&>()) : nullptr;
      if (!d || !d->isTransform || !d->create) {
        ctx.Error(path + "/transform/type", "expected a transform type (Transform or RectTransform)");
      } else {
        return d;
      }
    }
  }
  return &Registry::Of<Transform>();
}

// path: the object's.
void SceneLoader::BuildComponents(const json& comps, const std::string& path, Ctx& ctx, SceneObject& obj) {
  if (!comps.is_array()) {
    ctx.Error(path + "/components", "expected an array of components");
    return;
  }
  for (size_t i = 0; i < comps.size(); ++i) {
    // Refers to ctx.componentPath and stays valid for the whole round, since the settings below
    // write to the other two buffers.
    const std::string& cpath = PathInto(ctx.componentPath, path, "/components/", i);
    const json& c = comps[i];
    const json* typeName = c.is_object() ? Member(c, "type") : nullptr;
    if (!typeName || !typeName->is_string()) {
      ctx.Error(cpath + "/type", "expected a component type name");
      continue;
    }
    const Members cm(c, kComponentKeys, cpath, [&](const auto& p, const auto& w) { ctx.Error(p, w); });
    const std::string& type = typeName->get_ref<const std::string&>();
    const ClassDescriptor* d = Registry::Find(type);
    if (!d) {
      ctx.Error(cpath + "/type", "expected a known component type, not \"" + type + "\"");
      continue;
    }
    if (!d->create || d->isTransform) {
      ctx.Error(cpath + "/type", "expected a concrete component type (\"" + type + "\" is abstract or a transform)");
      continue;
    }
    // A component that an earlier one required may already be there.
    Component* comp = nullptr;
    // Only the exact class matches; a component of a derived class does not count as already
    // there.
    for (const auto& existing : obj.Components())
      if (&existing->Descriptor() == d && existing.get() != &obj.GetTransform()) comp = existing.get();
    bool reuse = comp != nullptr;
    if (reuse) {
      // Only reuse a component added by a requirement, not one listed twice.
      size_t listed = 0;
      // Counts earlier entries of the same type. If the first entry brought in an A by
      // requirement, the first listed A has a count of 0 and configures that one; a second listed
      // A has a count of 1 and is added anew.
      for (size_t k = 0; k < i; ++k)
        if (comps[k].is_object() && comps[k].value("type", "") == type) ++listed;
      reuse = listed == 0;
    }
    if (!reuse) comp = obj.AddComponent(*d);
    if (!comp) continue;
    if (const json* enabled = cm[kCompEnabled]) {
      if (enabled->is_boolean()) comp->SetEnabled(enabled->get<bool>());
      else ctx.Error(cpath + "/enabled", "expected true or false");
    }
    if (const json* settings = cm[kCompSettings])
      ApplyComponentSettings(*settings, PathInto(ctx.settingsPath, cpath, "/settings"), ctx, *comp);
  }
}

void SceneLoader::ApplyTransform(const json& j, const std::string& path, Ctx& ctx, SceneObject& obj) {
  if (!j.is_object()) {
    ctx.Error(path, "expected an object of transform settings");
    return;
  }
  // "type" chose the transform's class (BuildObject); the rest are its settings.
  ApplyComponentSettings(j, path, ctx, obj.GetTransform(), "type");
}

// Loads each setting on its own: a failure becomes an error line, and the settings before and
// after it still take effect.
void SceneLoader::ApplyComponentSettings(const json& settings, const std::string& path, Ctx& ctx, Component& c,
                                         std::string_view skip) {
  if (!settings.is_object()) {
    ctx.Error(path, "expected an object of settings by name");
    return;
  }
  SharedAssets& shared = ctx.scene->Shared();
  // Installed once per scene, by the first component whose settings are applied.
  if (!shared.read) {
    // The engine outlives its scenes.
    shared.read = [engine = &_engine](const std::string& rel) -> std::optional<std::string> {
      // A leading "/" would make the path join drop assetsDir. ".." is refused anywhere in the
      // name, so "a..b.mat" gets nothing either.
      if (rel.empty() || rel.find("..") != std::string::npos || rel[0] == '/') return std::nullopt;
      return engine->GetFileSystem().ReadAll(engine->GetConfig().assetsDir / rel);
    };
  }
  // The codec context is reused across components, so file and prefab root are brought up to date
  // on each call.
  LoadContext& lc = ctx.load;
  if (lc.file != ctx.file) lc.file = ctx.file;
  lc.prefabRoot = ctx.prefabRoot;
  lc.references = &ctx.references;
  lc.shared = &shared;
  // The JSON library keeps object keys sorted, so settings load in key order, not in the order
  // written in the file. A setting must not count on another having been loaded first because it
  // stands above it.
  for (auto it = settings.begin(); it != settings.end(); ++it) {
    const std::string& name = it.key();
    const json& value = *it;
    if (!skip.empty() && name == skip) continue;
    const std::string& spath = PathInto(ctx.settingPath, path, "/", name);
    const FieldInfo* f = c.Descriptor().FindField(name);
    if (!f || !f->isSetting || !f->load) {
      std::string known;
      for (const FieldInfo* k : c.Descriptor().AllFields())
        if (k->isSetting) known += (known.empty() ? "" : ", ") + k->name;
      ctx.Error(spath, fmt::format("expected a setting of {} ({})", c.Descriptor().name, known.empty() ? "it has none" : known));
      continue;
    }
    try {
      f->load(c, value, lc, spath);
    } catch (const DataError& e) {
      // Uses the path carried by the error, which the loader may have made more precise than the
      // setting's own.
      ctx.Error(e.path, "expected " + e.what_);
    } catch (const std::exception& e) {
      // A codec's own failure (a JSON conversion, a value it cannot hold): still one line.
      ctx.Error(spath, std::string("expected a valid value (") + e.what() + ")");
    }
  }
}

// Works through the queue in the order it was filled; an entry that fails is reported and skipped,
// and its assign is never called.
void SceneLoader::Resolve(Ctx& ctx) {
  for (auto& r : ctx.references) {
    // Splits what QueueReference joined: "a.json\n/objects/0" gives file "a.json" and path
    // "/objects/0". Errors name that file rather than ctx.file, since the reference may come from
    // another one.
    const size_t nl = r.jsonPath.find('\n');
    const std::string file = r.jsonPath.substr(0, nl);
    const std::string jpath = r.jsonPath.substr(nl + 1);
    auto fail = [&](const std::string& what) {
      ctx.errors->push_back(fmt::format("{}: {}: {}", file, jpath, what));
    };
    SceneObject* target = nullptr;
    if (r.path == "." || r.path.rfind("./", 0) == 0) {
      if (!r.base) {
        fail("expected an absolute path (\"/Root/Child\"): \"./\" paths work inside prefabs and overrides only");
        continue;
      }
      // Dropping the dot leaves a path below the base: "./Child" becomes "/Child", and "." becomes
      // the empty path.
      target = r.base->Find(r.path.substr(1));
    } else if (!r.path.empty() && r.path[0] == '/') {
      target = ctx.scene->Find(r.path);
    } else {
      fail("expected a path that starts with \"/\" or \"./\", not \"" + r.path + "\"");
      continue;
    }
    if (!target) {
      fail("expected the path of an existing object, not \"" + r.path + "\"");
      continue;
    }
    if (!r.want) {
      r.assign(target);
      continue;
    }
    Component* c = target->GetComponent(*r.want);
    if (!c) {
      fail(fmt::format("expected '{}' to have a {}", r.path, r.want->name));
      continue;
    }
    r.assign(c);
  }
  // Empties the queue, so that another Resolve on this context would not assign the same
  // references again.
  ctx.references.clear();
}

}  // namespace engine
