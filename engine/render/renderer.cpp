/*
 * Keeps a renderer's materials and its place in the render list, and reads and measures mesh
 * shapes. Enabling joins the list; disabling or destruction leaves it, all through the same cached
 * list pointer and slot. Shapes loaded from scene data select the local box that WorldBounds
 * carries into world space.
 */
#include "engine/render/renderer.h"

#include <nlohmann/json.hpp>

#include "engine/registry.h"
#include "engine/render/render_list.h"
#include "engine/transform.h"
#include "engine/value_codec.h"

namespace engine {

void Renderer::Describe(ClassBuilder<Renderer>& c) {
  c.Setting("material", &Renderer::_sharedMaterial);
  c.Setting("sortingOrder", &Renderer::sortingOrder);
}

Material& Renderer::GetMaterial() {
  // The copy is taken once, so later edits to the shared material do not reach it.
  if (!_ownMaterial)
    _ownMaterial = _sharedMaterial ? std::make_shared<Material>(*_sharedMaterial) : std::make_shared<Material>();
  return *_ownMaterial;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  _sharedMaterial = std::move(m);
  // Ends the copy unless a holder of OwnMaterial's pointer keeps it; a reference from GetMaterial
  // must not be used past this point otherwise.
  _ownMaterial.reset();
}

void Renderer::OnEnable() {
  if (!_list) _list = RenderList::Of(GetCore());
  if (_list) _list->Add(*this, _listSlot);
}

void Renderer::OnDisable() {
  if (_list) _list->Remove(*this, _listSlot);
}

Renderer::~Renderer() {
  // The list stores the address of _listSlot, so the entry must go before the field does. After
  // OnDisable the slot is -1 and this does nothing.
  if (_list) _list->Remove(*this, _listSlot);
}

Bounds Renderer::WorldBounds() const { return LocalBounds().Transformed(GetTransform().LocalToWorld()); }

void ValueCodec<PrimitiveType>::Load(PrimitiveType& v, const nlohmann::json& j, LoadContext&,
                                     const std::string& path) {
  // Must stay in enum order, since the index found becomes the value: "cube" is at 3, which is
  // Cube.
  static const char* const kNames[kPrimitiveTypeCount] = {"sphere", "capsule", "cylinder", "cube", "plane",
                                                          "quad",   "gem",     "arch",     "door", "character",
                                                          "rock",   "tree",    "bank"};
  if (j.is_number_integer()) {
    const auto n = j.get<int64_t>();
    // Checked before the cast: 12 gives Bank, 13 throws.
    if (n < 0 || n >= kPrimitiveTypeCount) throw DataError(path, "a primitive number from 0 to 12");
    v = static_cast<PrimitiveType>(n);
    return;
  }
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    for (int i = 0; i < kPrimitiveTypeCount; ++i)
      if (s == kNames[i]) {
        v = static_cast<PrimitiveType>(i);
        return;
      }
  }
  // Unknown names end here, and so does a number written as 3.0, which is not an integer in JSON.
  throw DataError(path,
                  "a primitive: cube, sphere, capsule, cylinder, plane, quad, gem, arch, door, character, rock, "
                  "tree or bank");
}

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& c) {
  c.Base<Renderer>();
  c.Setting("mesh", &MeshRenderer::mesh);
}

// Each box is a centre and half sizes: the arch, centred at y 1.25 with half height 1.25, spans y
// 0 to 2.5.
Bounds MeshRenderer::LocalBounds() const {
  switch (mesh) {
    case PrimitiveType::Sphere: return {Vec3(0), Vec3(0.5f)};
    case PrimitiveType::Capsule:
    case PrimitiveType::Cylinder: return {Vec3(0), Vec3(0.5f, 1, 0.5f)};
    case PrimitiveType::Cube: return {Vec3(0), Vec3(0.5f)};
    case PrimitiveType::Plane: return {Vec3(0), Vec3(5, 0, 5)};
    case PrimitiveType::Quad: return {Vec3(0), Vec3(0.5f, 0.5f, 0)};
    case PrimitiveType::Gem: return {Vec3(0), Vec3(0.5f)};
    case PrimitiveType::Arch: return {Vec3(0, 1.25f, 0), Vec3(1, 1.25f, 0.15f)};
    case PrimitiveType::Door: return {Vec3(0, 1, 0), Vec3(0.5f, 1, 0.05f)};
    case PrimitiveType::Character: return {Vec3(0, 0.5f, 0), Vec3(0.3f, 0.5f, 0.2f)};
    case PrimitiveType::Rock: return {Vec3(0, 0.3f, 0), Vec3(0.5f, 0.3f, 0.5f)};
    case PrimitiveType::Tree: return {Vec3(0, 1, 0), Vec3(0.5f, 1, 0.5f)};
    case PrimitiveType::Bank: return {Vec3(0, 0.25f, 0), Vec3(0.5f, 0.25f, 0.5f)};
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
