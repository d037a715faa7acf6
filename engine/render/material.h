#pragma once
// A material as plain data for the renderer: main colour and texture placement, named float,
// integer and vector parameters, shader keywords and the render queue. Renderers share one
// material until a script asks for its own copy (Renderer::GetMaterial).
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/math.h"
#include "engine/value_codec_fwd.h"

namespace engine {

class Material {
 public:
  static constexpr int kShaderQueue = -1;  // the shader's own queue
  static constexpr int kGeometryQueue = 2000;

  std::string name;
  std::string shader = "Standard";
  Color color{1, 1, 1, 1};  // "_Color"
  std::string mainTexture;
  Vec2 mainTextureScale{1, 1};   // tiling
  Vec2 mainTextureOffset{0, 0};
  int renderQueue = kShaderQueue;

  // The queue the renderer sorts by: the shader's (geometry) when none is set.
  int EffectiveRenderQueue() const { return renderQueue == kShaderQueue ? kGeometryQueue : renderQueue; }

  void SetFloat(const std::string& key, float v) { _floats[key] = v; }
  float GetFloat(const std::string& key) const;  // 0 when absent
  bool HasFloat(const std::string& key) const { return _floats.contains(key); }
  void SetInt(const std::string& key, int v) { _ints[key] = v; }
  int GetInt(const std::string& key) const;
  bool HasInt(const std::string& key) const { return _ints.contains(key); }
  void SetVector(const std::string& key, const Vec4& v) { _vectors[key] = v; }
  Vec4 GetVector(const std::string& key) const;
  bool HasVector(const std::string& key) const { return _vectors.contains(key); }

  void EnableKeyword(const std::string& k) { _keywords.insert(k); }
  void DisableKeyword(const std::string& k) { _keywords.erase(k); }
  bool IsKeywordEnabled(const std::string& k) const { return _keywords.contains(k); }
  const std::set<std::string>& Keywords() const { return _keywords; }

  const std::map<std::string, float>& Floats() const { return _floats; }
  const std::map<std::string, int>& Ints() const { return _ints; }
  const std::map<std::string, Vec4>& Vectors() const { return _vectors; }

 private:
  std::map<std::string, float> _floats;
  std::map<std::string, int> _ints;
  std::map<std::string, Vec4> _vectors;
  std::set<std::string> _keywords;
};

// Scene data writes a renderer's material inline:
// {"name":"Water","shader":"Standard","color":[1,1,1,1],"mainTexture":"water.png",
//  "mainTextureScale":[4.9,5.59],"mainTextureOffset":[0,0],"renderQueue":-1,
//  "floats":{"_Power":1},"ints":{"_ZWrite":1},"vectors":{"_Center":[0,0,0,0]},"keywords":["_ALPHABLEND_ON"]}
// Or a material file relative to the assets folder, "materials/road.json": every setting of a
// scene (its prefabs included) that names the file shares one instance, so what a script writes
// to it (the world bending's "_Center") shows on all of them. Or {"ownOf": "/Path/To/Object"}:
// that object's renderer's own instance (Renderer::GetMaterial), made at load.
// Copies of an object (Instantiate) share the material, as renderers of one scene material do.
template <>
struct ValueCodec<std::shared_ptr<Material>> {
  static void Load(std::shared_ptr<Material>& v, const nlohmann::json& j, LoadContext& ctx, const std::string& path);
  static void Remap(std::shared_ptr<Material>&, const CopyContext&) {}
};

}  // namespace engine
