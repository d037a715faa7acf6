#include "engine/render/renderer.h"

#include "engine/registry.h"
#include "engine/transform.h"

namespace engine {

void Renderer::Describe(ClassBuilder<Renderer>& c) {
  c.Setting("material", &Renderer::_sharedMaterial);
  c.Setting("sortingOrder", &Renderer::sortingOrder);
}

Material& Renderer::GetMaterial() {
  if (!_ownMaterial)
    _ownMaterial = _sharedMaterial ? std::make_shared<Material>(*_sharedMaterial) : std::make_shared<Material>();
  return *_ownMaterial;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  _sharedMaterial = std::move(m);
  _ownMaterial.reset();
}

Bounds Renderer::WorldBounds() const { return LocalBounds().Transformed(GetTransform().LocalToWorld()); }

void ValueCodec<PrimitiveType>::Load(PrimitiveType& v, const nlohmann::json& j, LoadContext&,
                                     const std::string& path) {
  static const char* const kNames[] = {"sphere", "capsule", "cylinder", "cube", "plane", "quad"};
  if (j.is_number_integer()) {
    const auto n = j.get<int64_t>();
    if (n < 0 || n > 5) throw DataError(path, "a primitive number from 0 to 5");
    v = static_cast<PrimitiveType>(n);
    return;
  }
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    for (int i = 0; i < 6; ++i)
      if (s == kNames[i]) {
        v = static_cast<PrimitiveType>(i);
        return;
      }
  }
  throw DataError(path, "a primitive: cube, sphere, capsule, cylinder, plane or quad");
}

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& c) {
  c.Base<Renderer>();
  c.Setting("mesh", &MeshRenderer::mesh);
}

Bounds MeshRenderer::LocalBounds() const {
  switch (mesh) {
    case PrimitiveType::Sphere: return {Vec3(0), Vec3(0.5f)};
    case PrimitiveType::Capsule:
    case PrimitiveType::Cylinder: return {Vec3(0), Vec3(0.5f, 1, 0.5f)};
    case PrimitiveType::Cube: return {Vec3(0), Vec3(0.5f)};
    case PrimitiveType::Plane: return {Vec3(0), Vec3(5, 0, 5)};
    case PrimitiveType::Quad: return {Vec3(0), Vec3(0.5f, 0.5f, 0)};
  }
  return {};
}

void SpriteRenderer::Describe(ClassBuilder<SpriteRenderer>& c) {
  c.Base<Renderer>();
  c.Setting("color", &SpriteRenderer::color);
  c.Setting("sprite", &SpriteRenderer::sprite);
  c.Setting("size", &SpriteRenderer::size);
}

}  // namespace engine
