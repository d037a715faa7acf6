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
  GemFar,
  // The cube and the bank cut in pieces along their length (the cube's x or z): in
  // kCutPieces for the world bending to curve them, in kLongPieces for the long ones.
  CubeCutX, CubeCutZ, CubeLongX, CubeLongZ, BankCut, BankLong,
  // A gem of four sides, for where it covers a handful of pixels.
  GemFarther
};
inline constexpr int kPrimitiveShapeCount = 24;

// The world bending moves corners, and the faces between them stay flat, below the curve: a
// cut piece's sag is tiny, so the end of the next piece of a path, which lies inside this one,
// does not show through its top. Across the heading the bend changes only where a piece turns
// from it, so fewer cuts do there: a software renderer pays for every triangle. Longer than
// kLongPiece (in world units), a piece is cut in kLongPieces whether it bends or not, for the
// fog, which is also worked out at the corners.
inline constexpr int kCutPieces = 8, kCutAcross = 2;
inline constexpr int kLongPieces = 32;
inline constexpr float kLongPiece = 24;
// Past these distances a gem is drawn with fewer facets: it covers a few pixels there.
inline constexpr float kGemDetailDistance = 30, kGemFartherDistance = 45;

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

// The version of a mesh renderer's shape to draw with this model, its origin this far from the
// camera, bent by the world bending or not: cubes and banks cut along their length where they
// are long, and where they bend, a cube along its horizontal axis nearer the bend's heading
// (over the ground), which the bend curves it along; far gems with fewer facets.
PrimitiveShape DrawnShape(PrimitiveShape shape, const engine::Mat4& model, float distance, bool bends,
                          engine::Vec3 heading);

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
