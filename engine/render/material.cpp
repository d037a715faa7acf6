/*
 * Looks up named material parameters and turns JSON into shared materials. A value may be null, a
 * file name, a reference to a renderer's own material or an inline object, tried in that order. A
 * file name goes through a per-scene cache, and on a miss the file's document is fed back into the
 * same loader with a bare context. A reference is only queued during the load, and its pointer is
 * filled when the queue calls back.
 */
#include "engine/render/material.h"

#include <nlohmann/json.hpp>
#include "engine/value_codec.h"

#include "engine/registry.h"
#include "engine/render/renderer.h"

namespace engine {

// Uses find, not operator[], so reading an absent name adds no entry that HasFloat or Floats would
// then show. A stored 0 and an absent name read alike; HasFloat tells them apart.
float Material::GetFloat(const std::string& key) const {
  auto it = _floats.find(key);
  return it == _floats.end() ? 0.0f : it->second;
}

int Material::GetInt(const std::string& key) const {
  auto it = _ints.find(key);
  return it == _ints.end() ? 0 : it->second;
}

Vec4 Material::GetVector(const std::string& key) const {
  auto it = _vectors.find(key);
  return it == _vectors.end() ? Vec4(0) : it->second;
}

namespace {

// A material file: read, checked and built once per scene, then shared.
std::shared_ptr<Material> SharedMaterialFile(const std::string& rel, LoadContext& ctx, const std::string& path) {
  if (!ctx.shared || !ctx.shared->read) throw DataError(path, "an inline material object (no material files here)");
  // The search finds ".." anywhere, so "a/../b.json" is refused even though it would stay inside
  // the folder.
  if (rel.empty() || rel.find("..") != std::string::npos || rel[0] == '/')
    throw DataError(path, "a material file inside the assets folder, such as \"materials/road.json\"");
  // The first lookup creates an empty entry, filled only after a successful load, so a failed file
  // is tried again at its next mention. The cast from void relies on this prefix being used for
  // Material entries alone.
  std::shared_ptr<void>& slot = ctx.shared->loaded["material:" + rel];
  if (slot) return std::static_pointer_cast<Material>(slot);
  const auto text = ctx.shared->read(rel);
  if (!text) throw DataError(path, "a readable material file, not \"" + rel + "\"");
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& e) {
    throw DataError(path, "a material file of valid JSON (" + rel + ": " + e.what() + ")");
  }
  // The loader called below would also take null or a string, so the file's top level is
  // restricted to an object here.
  if (!doc.is_object()) throw DataError(path, "a material object in " + rel);
  // Inside the file nothing may refer to scene objects or name further files.
  LoadContext inner{rel, nullptr, nullptr, nullptr};
  std::shared_ptr<Material> m;
  // Errors are rethrown under the scene's path, with the place inside the file in the message:
  // "floats": 3 in the file is reported at /floats.
  try {
    ValueCodec<std::shared_ptr<Material>>::Load(m, doc, inner, "");
  } catch (const DataError& e) {
    throw DataError(path, "a valid material in " + rel + " (at " + (e.path.empty() ? "/" : e.path) + ": expected " +
                              e.what_ + ")");
  }
  slot = m;
  return m;
}

}  // namespace

void ValueCodec<std::shared_ptr<Material>>::Load(std::shared_ptr<Material>& v, const nlohmann::json& j,
                                                 LoadContext& ctx, const std::string& path) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (j.is_string()) {
    v = SharedMaterialFile(j.get<std::string>(), ctx, path);
    return;
  }
  if (!j.is_object()) throw DataError(path, "a material object, a material file name or null");
  if (j.contains("ownOf")) {
    // Another renderer's own instance, the one its scripts change (Renderer::GetMaterial), so a
    // component can feed parameters to a material that a script of that renderer also animates.
    if (j.size() != 1) throw DataError(path, "only \"ownOf\" in a reference to a renderer's own material");
    // The pointer stays null until the reference resolves, and remains so if the object found is
    // not a Renderer. The callback keeps the address of v, so v must neither move nor be destroyed
    // before then.
    v.reset();
    std::shared_ptr<Material>* target = &v;
    QueueReference(ctx, j["ownOf"], path + "/ownOf", ReferenceTypeOf<Renderer>(), [target](Object* o) {
      if (auto* r = dynamic_cast<Renderer*>(o)) *target = r->OwnMaterial();
    });
    return;
  }
  // Members left out keep the defaults of Material. Each inline object makes a new instance, so
  // two renderers with identical inline text do not share one.
  auto m = std::make_shared<Material>();
  for (const auto& [key, value] : j.items()) {
    const std::string at = path + "/" + key;
    if (key == "name") {
      ValueCodec<std::string>::Load(m->name, value, ctx, at);
    } else if (key == "shader") {
      ValueCodec<std::string>::Load(m->shader, value, ctx, at);
    } else if (key == "color") {
      ValueCodec<Color>::Load(m->color, value, ctx, at);
    } else if (key == "mainTexture") {
      ValueCodec<std::string>::Load(m->mainTexture, value, ctx, at);
    } else if (key == "mainTextureScale") {
      ValueCodec<Vec2>::Load(m->mainTextureScale, value, ctx, at);
    } else if (key == "mainTextureOffset") {
      ValueCodec<Vec2>::Load(m->mainTextureOffset, value, ctx, at);
    } else if (key == "renderQueue") {
      ValueCodec<int>::Load(m->renderQueue, value, ctx, at);
    } else if (key == "floats" || key == "ints" || key == "vectors") {
      if (!value.is_object()) throw DataError(at, "an object of named parameters");
      // The parameter's name joins the path, so a bad value is reported at, for example,
      // /floats/_Power below the material's own path.
      for (const auto& [pname, pvalue] : value.items()) {
        const std::string pat = at + "/" + pname;
        if (key == "floats") {
          float f;
          ValueCodec<float>::Load(f, pvalue, ctx, pat);
          m->SetFloat(pname, f);
        } else if (key == "ints") {
          int i;
          ValueCodec<int>::Load(i, pvalue, ctx, pat);
          m->SetInt(pname, i);
        } else {
          Vec4 vec;
          ValueCodec<Vec4>::Load(vec, pvalue, ctx, pat);
          m->SetVector(pname, vec);
        }
      }
    } else if (key == "keywords") {
      std::vector<std::string> words;
      ValueCodec<std::vector<std::string>>::Load(words, value, ctx, at);
      // Keywords land in a set, so repeats collapse and their order in the data is lost.
      for (auto& w : words) m->EnableKeyword(w);
    } else {
      throw DataError(at, "a material field (name, shader, color, mainTexture, mainTextureScale, "
                          "mainTextureOffset, renderQueue, floats, ints, vectors, keywords; or ownOf alone)");
    }
  }
  // Assigned only once every member has loaded; an error before this leaves the previous pointer
  // in v.
  v = std::move(m);
}

}  // namespace engine
