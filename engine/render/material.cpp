#include "engine/render/material.h"
#include "engine/value_codec.h"

namespace engine {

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

void ValueCodec<std::shared_ptr<Material>>::Load(std::shared_ptr<Material>& v, const nlohmann::json& j,
                                                 LoadContext& ctx, const std::string& path) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_object()) throw DataError(path, "a material object");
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
      for (auto& w : words) m->EnableKeyword(w);
    } else {
      throw DataError(at, "a material field (name, shader, color, mainTexture, mainTextureScale, "
                          "mainTextureOffset, renderQueue, floats, ints, vectors, keywords)");
    }
  }
  v = std::move(m);
}

}  // namespace engine
