#pragma once
// Renderers as data: what the GL layer draws and where. A renderer shares its scene material
// until GetMaterial is called, which gives it its own copy (made once, on first use) so that
// changes stay on this renderer; GetSharedMaterial is the shared one, changes to which show on
// every renderer that still shares it.
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/value_codec_fwd.h"

namespace engine {

class RenderList;

class Renderer : public Component {
 public:
  static constexpr std::string_view TypeName = "Renderer";
  static void Describe(ClassBuilder<Renderer>& c);

  int sortingOrder = 0;

  // This renderer's own material: a copy of the shared one made on the first call (a fresh
  // default material when there is none); later calls return the same instance.
  Material& GetMaterial();
  // The same instance as GetMaterial, for holders that must keep it alive.
  std::shared_ptr<Material> OwnMaterial() {
    GetMaterial();
    return _ownMaterial;
  }
  const std::shared_ptr<Material>& GetSharedMaterial() const { return _sharedMaterial; }
  // Replaces the shared material and drops this renderer's own copy.
  void SetSharedMaterial(std::shared_ptr<Material> m);
  bool HasOwnMaterial() const { return _ownMaterial != nullptr; }
  // What the renderer draws with: its own copy if it has one, else the shared material.
  const Material* DrawMaterial() const { return _ownMaterial ? _ownMaterial.get() : _sharedMaterial.get(); }

  // The box around what is drawn, in the object's local space and in world space.
  virtual Bounds LocalBounds() const = 0;
  Bounds WorldBounds() const;

  // Joins and leaves the engine's render list.
  void OnEnable() override;
  void OnDisable() override;
  ~Renderer() override;

 private:
  std::shared_ptr<Material> _sharedMaterial;
  std::shared_ptr<Material> _ownMaterial;
  RenderList* _list = nullptr;
  int _listSlot = -1;
};

// The shapes a mesh renderer draws. The first six are the usual primitives, centred on the
// object (cube 1 on a side, sphere 1 across, capsule and cylinder 1 across and 2 tall, plane
// 10 x 10 facing up, quad 1 x 1 facing -z). The game's own shapes follow, in world units at
// scale 1; all but the gem stand on the object's origin (y from 0 up), facing -z:
//   gem        faceted stone, 1 across and 1 tall, centred
//   arch       gate arch, 2 wide, 2.5 tall, 0.3 deep, an opening 1.5 wide
//   door       rounded-top door panel with a frame, 1 wide, 2 tall, 0.1 deep
//   character  low-poly runner, 0.6 wide, 1 tall, 0.4 deep (posed by its animator)
//   rock       faceted boulder, 1 across, 0.6 tall
//   tree       trunk and two cones of leaves, 1 across, 2 tall
//   bank       a strip of shore with sloped sides, 1 wide, 0.5 tall, 1 long (scale it along z)
enum class PrimitiveType {
  Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5,
  Gem = 6, Arch = 7, Door = 8, Character = 9, Rock = 10, Tree = 11, Bank = 12
};
inline constexpr int kPrimitiveTypeCount = 13;

// Scene data writes a primitive by name ("cube", "sphere", "capsule", "cylinder", "plane",
// "quad", "gem", "arch", "door", "character", "rock", "tree", "bank") or by number.
template <>
struct ValueCodec<PrimitiveType> {
  static void Load(PrimitiveType& v, const nlohmann::json& j, LoadContext&, const std::string& path);
  static void Remap(PrimitiveType&, const CopyContext&) {}
};

class MeshRenderer : public Renderer {
 public:
  static constexpr std::string_view TypeName = "MeshRenderer";
  static void Describe(ClassBuilder<MeshRenderer>& c);

  PrimitiveType mesh = PrimitiveType::Cube;
  Bounds LocalBounds() const override;
};

class SpriteRenderer : public Renderer {
 public:
  static constexpr std::string_view TypeName = "SpriteRenderer";
  static void Describe(ClassBuilder<SpriteRenderer>& c);

  Color color{1, 1, 1, 1};
  std::string sprite;
  Vec2 size{1, 1};  // world units at scale 1
  Bounds LocalBounds() const override { return {Vec3(0), Vec3(size * 0.5f, 0)}; }
};

}  // namespace engine
