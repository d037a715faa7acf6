#pragma once
// The primitive shapes mesh renderers draw, as triangle lists with normals, at the sizes phone
// engines give them: cube 1 on a side, sphere 1 across, capsule and cylinder 1 across and 2
// tall along y, plane 10 x 10 facing +y, quad 1 x 1 facing -z (toward a camera looking +z).
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace platform {

enum class PrimitiveShape : uint8_t { Cube, Sphere, Capsule, Cylinder, Plane, Quad };
inline constexpr int kPrimitiveShapeCount = 6;

struct MeshVertex {
  engine::Vec3 position;
  engine::Vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles
};

MeshData BuildPrimitive(PrimitiveShape shape);
// "Cube", "cube", "Sphere", ... ; false for an unknown name.
bool ParsePrimitiveShape(std::string_view name, PrimitiveShape& shape);

}  // namespace platform
