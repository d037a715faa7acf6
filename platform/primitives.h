#pragma once
// The shapes mesh renderers draw, as triangle lists with normals, texture coordinates and
// vertex colours. The primitives have the sizes phone engines give them: cube 1 on a side,
// sphere 1 across, capsule and cylinder 1 across and 2 tall along y, plane 10 x 10 facing +y
// (texture 0..1 across it), quad 1 x 1 facing -z (toward a camera looking +z). The game's own
// shapes (gem, arch, door, character, rock, tree, bank) have the sizes engine/render/renderer.h
// lists. The character is also built in parts (body, arm, leg) that the renderer poses.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace platform {

enum class PrimitiveShape : uint8_t {
  Cube, Sphere, Capsule, Cylinder, Plane, Quad,
  Gem, Arch, Door, Character, Rock, Tree, Bank,
  // The character's parts, each about its own joint: the body (torso and head) from the
  // feet, an arm from the shoulder and a leg from the hip, both hanging down -y.
  CharacterBody, CharacterArm, CharacterLeg,
  // A gem of a third of the facets, for far away (the same size and outline).
  GemFar
};
inline constexpr int kPrimitiveShapeCount = 17;

// The joints of the character's parts in its rest pose (arms and legs on the +x side; the
// other side mirrors them).
inline constexpr float kShoulderX = 0.23f, kShoulderY = 0.72f, kHipX = 0.09f, kHipY = 0.42f;

struct MeshVertex {
  engine::Vec3 position;
  engine::Vec3 normal;
  engine::Vec2 uv{0};
  // rgb: the vertex's own colour; a: 1 where the material's colour tints it, 0 where the
  // colour is the shape's own (the character's skin and shoes whatever its shirt).
  engine::Vec4 color{1};
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles
};

// Triangles run counter-clockwise seen from the side their normals point to. A faceted
// shape's triangles take their normal and colour from their last corner alone (flat shading):
// the other corners are shared with the neighbouring facets.
MeshData BuildPrimitive(PrimitiveShape shape);
// The small low-poly shapes lit facet by facet (the gems, arch, door, character, rock, tree);
// the others (the primitives, the bank) are shaded smoothly across their triangles, as the
// long pieces' fog must be.
bool IsFacetedShape(PrimitiveShape shape);
// Shapes seen only from outside (all but the plane and the quad, which are seen from either
// side): the faces turned away from the camera can be left out.
bool IsClosedShape(PrimitiveShape shape);
// The game's shapes (gem and onwards); BuildPrimitive hands them on.
MeshData BuildGameShape(PrimitiveShape shape);
// "Cube", "cube", "Sphere", ... ; false for an unknown name.
bool ParsePrimitiveShape(std::string_view name, PrimitiveShape& shape);

}  // namespace platform
