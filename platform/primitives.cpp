#include "platform/primitives.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

namespace platform {

using engine::Vec3;

namespace {

void AddQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  const auto base = uint32_t(m.vertices.size());
  const engine::Vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  int k = 0;
  for (const Vec3& p : {a, b, c, d}) m.vertices.push_back({p, n, uvs[k++]});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// A quad split into a grid (cellsU along a to d, cellsV along a to b), so that the
// world-bending vertex shader can curve a long, flat piece (a path, the water) smoothly.
void AddGrid(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, int cellsU, int cellsV) {
  const auto base = uint32_t(m.vertices.size());
  for (int j = 0; j <= cellsV; ++j)
    for (int i = 0; i <= cellsU; ++i) {
      const float u = float(i) / float(cellsU), v = float(j) / float(cellsV);
      // a..d bilinear: a (0,0), b (0,1), c (1,1), d (1,0)
      const Vec3 p = a + (d - a) * u + (b - a) * v + (a - b + c - d) * u * v;
      m.vertices.push_back({p, n, {u, v}});
    }
  const auto stride = uint32_t(cellsU + 1);
  for (uint32_t j = 0; j < uint32_t(cellsV); ++j)
    for (uint32_t i = 0; i < uint32_t(cellsU); ++i) {
      const uint32_t p = base + j * stride + i;
      for (uint32_t k : {p, p + stride, p + stride + 1, p, p + stride + 1, p + 1}) m.indices.push_back(k);
    }
}

// The unit cube, its faces cut in `pieces` along one axis (0 x, 2 z; -1: whole faces) and in
// `across` along the other horizontal one. The bending needs corners along the length; across
// a wide top a few more keep its triangles' twist (the bend is not flat over a quad once the
// camera turns) under the next piece's end, which lies inside this one. Every face takes the
// same cuts along an axis, so neighbouring faces meet corner to corner: a side left whole
// under a cut top would bend as one flat face below the top's edge, and the sliver between
// them would show through the hollow piece to whatever lies under it.
MeshData Cube(int longAxis = -1, int pieces = 1, int across = 1) {
  MeshData m;
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float s : {-1.0f, 1.0f}) {
      Vec3 n(0);
      n[axis] = s;
      Vec3 u(0), v(0);
      u[(axis + 1) % 3] = h;
      v[(axis + 2) % 3] = h;
      const Vec3 c = n * h;
      auto cells = [&](int along) { return along == longAxis ? pieces : along != 1 ? across : 1; };
      AddGrid(m, c - u - v, c - u + v, c + u + v, c + u - v, n, cells((axis + 1) % 3), cells((axis + 2) % 3));
    }
  }
  return m;
}

// A surface of revolution about y: rings from bottom to top, each a radius, a height and the
// normal's (outward, up) components.
struct Ring {
  float radius, y, nr, ny;
};

void AddRevolution(MeshData& m, const std::vector<Ring>& rings, int segments) {
  const auto base = uint32_t(m.vertices.size());
  for (const Ring& r : rings) {
    for (int s = 0; s <= segments; ++s) {
      const float a = 2.0f * std::numbers::pi_v<float> * float(s) / float(segments);
      const float cx = std::cos(a), cz = std::sin(a);
      m.vertices.push_back({{r.radius * cx, r.y, r.radius * cz},
                            glm::normalize(Vec3(r.nr * cx, r.ny, r.nr * cz)),
                            {float(s) / float(segments), r.y * 0.5f + 0.5f}});
    }
  }
  const auto stride = uint32_t(segments + 1);
  for (uint32_t r = 0; r + 1 < rings.size(); ++r) {
    for (uint32_t s = 0; s < uint32_t(segments); ++s) {
      const uint32_t a = base + r * stride + s, b = a + 1, c = a + stride, d = c + 1;
      for (uint32_t i : {a, c, b, b, c, d}) m.indices.push_back(i);
    }
  }
}

// Rings of a half sphere of the given radius centred at y = centre; up or down.
void AddCap(std::vector<Ring>& rings, float radius, float centre, bool top, int steps) {
  for (int i = 0; i <= steps; ++i) {
    const float t = float(i) / float(steps);  // 0 at the equator
    const float phi = (top ? t : 1.0f - t) * std::numbers::pi_v<float> * 0.5f;
    const float c = std::cos(phi), s = std::sin(phi) * (top ? 1.0f : -1.0f);
    rings.push_back({radius * c, centre + radius * s, c, s});
  }
}

MeshData Sphere() {
  MeshData m;
  std::vector<Ring> rings;
  AddCap(rings, 0.5f, 0, false, 8);
  rings.pop_back();  // the equator once
  AddCap(rings, 0.5f, 0, true, 8);
  AddRevolution(m, rings, 24);
  return m;
}

MeshData Capsule() {
  MeshData m;
  std::vector<Ring> rings;
  AddCap(rings, 0.5f, -0.5f, false, 6);
  AddCap(rings, 0.5f, 0.5f, true, 6);
  AddRevolution(m, rings, 24);
  return m;
}

MeshData Cylinder() {
  MeshData m;
  std::vector<Ring> side;
  for (int i = 0; i <= 8; ++i) side.push_back({0.5f, -1 + float(i) * 0.25f, 1, 0});
  AddRevolution(m, side, 24);
  // Flat caps: their own rings, so the normals are sharp.
  AddRevolution(m, {{0, 1, 0, 1}, {0.5f, 1, 0, 1}}, 24);
  AddRevolution(m, {{0.5f, -1, 0, -1}, {0, -1, 0, -1}}, 24);
  return m;
}

MeshData Plane() {
  MeshData m;
  AddGrid(m, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0}, 24, 24);
  return m;
}

MeshData QuadMesh() {
  MeshData m;
  AddQuad(m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
  return m;
}

}  // namespace

namespace {

MeshData Shape(PrimitiveShape shape) {
  switch (shape) {
    case PrimitiveShape::Cube: return Cube();
    case PrimitiveShape::CubeCutX: return Cube(0, kCutPieces, kCutAcross);
    case PrimitiveShape::CubeCutZ: return Cube(2, kCutPieces, kCutAcross);
    case PrimitiveShape::CubeLongX: return Cube(0, kLongPieces, kCutAcross);
    case PrimitiveShape::CubeLongZ: return Cube(2, kLongPieces, kCutAcross);
    case PrimitiveShape::Sphere: return Sphere();
    case PrimitiveShape::Capsule: return Capsule();
    case PrimitiveShape::Cylinder: return Cylinder();
    case PrimitiveShape::Plane: return Plane();
    case PrimitiveShape::Quad: return QuadMesh();
    default: return BuildGameShape(shape);
  }
}

// Every triangle turned so that its corners run counter-clockwise seen from where its normals
// point (the right-hand rule gives the outside), whatever order the builder listed them in:
// the renderer can then leave out the faces turned away from the camera.
void FaceOutwards(MeshData& m) {
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const MeshVertex& a = m.vertices[m.indices[t]];
    const MeshVertex& b = m.vertices[m.indices[t + 1]];
    const MeshVertex& c = m.vertices[m.indices[t + 2]];
    const Vec3 turn = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::dot(turn, a.normal + b.normal + c.normal) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
  }
}

// A faceted shape's corners shared between its facets. Each facet keeps one corner of its own,
// its last (the one GL takes a flat attribute from), with the facet's normal and colour; its
// other corners are any vertex at the same place. So the vertex shader runs about once per
// facet instead of three times.
MeshData ShareFacetCorners(const MeshData& in) {
  MeshData out;
  auto same = [](const MeshVertex& a, const MeshVertex& b, bool facet) {
    if (glm::length(a.position - b.position) > 1e-6f || glm::length(a.uv - b.uv) > 1e-6f) return false;
    return !facet || (glm::length(a.normal - b.normal) < 1e-5f && glm::length(a.color - b.color) < 1e-6f);
  };
  auto find = [&](const MeshVertex& v, bool facet) -> int {
    for (size_t k = 0; k < out.vertices.size(); ++k)
      if (same(out.vertices[k], v, facet)) return int(k);
    return -1;
  };
  for (size_t t = 0; t + 2 < in.indices.size(); t += 3) {
    const MeshVertex* c[3] = {&in.vertices[in.indices[t]], &in.vertices[in.indices[t + 1]],
                              &in.vertices[in.indices[t + 2]]};
    // The facet's own corner: one that a neighbour in the same plane already has, else one at a
    // place no vertex holds yet (so that later facets can share it), else the last.
    int own = 2, ownIndex = -1;
    for (int k = 0; k < 3 && ownIndex < 0; ++k)
      if (const int found = find(MeshVertex{c[k]->position, c[0]->normal, c[k]->uv, c[0]->color}, true); found >= 0) {
        own = k;
        ownIndex = found;
      }
    if (ownIndex < 0) {
      for (int k = 0; k < 3; ++k)
        if (find(*c[k], false) < 0) {
          own = k;
          break;
        }
      ownIndex = int(out.vertices.size());
      out.vertices.push_back({c[own]->position, c[0]->normal, c[own]->uv, c[0]->color});
    }
    // The corners in their turning order, the facet's own last.
    for (int step = 1; step <= 3; ++step) {
      const int k = (own + step) % 3;
      if (k == own) {
        out.indices.push_back(uint32_t(ownIndex));
        continue;
      }
      int shared = find(*c[k], false);
      if (shared < 0) {
        shared = int(out.vertices.size());
        out.vertices.push_back(*c[k]);
      }
      out.indices.push_back(uint32_t(shared));
    }
  }
  return out;
}

}  // namespace

MeshData BuildPrimitive(PrimitiveShape shape) {
  MeshData m = Shape(shape);
  FaceOutwards(m);
  if (IsFacetedShape(shape)) m = ShareFacetCorners(m);
  return m;
}

PrimitiveShape DrawnShape(PrimitiveShape shape, const engine::Mat4& model, float distance, bool bends,
                          engine::Vec3 heading) {
  switch (shape) {
    case PrimitiveShape::Cube: {
      const float x = glm::length(Vec3(model[0])), z = glm::length(Vec3(model[2]));
      const float length = std::max(x, z);
      if (length > kLongPiece) return x > z ? PrimitiveShape::CubeLongX : PrimitiveShape::CubeLongZ;
      if (!bends || length <= 1) return shape;
      // Along the axis that runs more with the heading: the bend changes most along it.
      const float alongX = std::abs(glm::dot(Vec3(model[0]), heading)) / std::max(x, 1e-6f);
      const float alongZ = std::abs(glm::dot(Vec3(model[2]), heading)) / std::max(z, 1e-6f);
      return alongX > alongZ ? PrimitiveShape::CubeCutX : PrimitiveShape::CubeCutZ;
    }
    case PrimitiveShape::Bank: {
      const float length = glm::length(Vec3(model[2]));
      return length > kLongPiece ? PrimitiveShape::BankLong : bends && length > 1 ? PrimitiveShape::BankCut : shape;
    }
    case PrimitiveShape::Gem:
      return distance > kGemFartherDistance ? PrimitiveShape::GemFarther
             : distance > kGemDetailDistance ? PrimitiveShape::GemFar
                                             : shape;
    default: return shape;
  }
}

bool IsClosedShape(PrimitiveShape shape) { return shape != PrimitiveShape::Plane && shape != PrimitiveShape::Quad; }

bool IsFacetedShape(PrimitiveShape shape) {
  switch (shape) {
    case PrimitiveShape::Gem:
    case PrimitiveShape::GemFar:
    case PrimitiveShape::GemFarther:
    case PrimitiveShape::Arch:
    case PrimitiveShape::Door:
    case PrimitiveShape::Character:
    case PrimitiveShape::CharacterBody:
    case PrimitiveShape::CharacterArm:
    case PrimitiveShape::CharacterLeg:
    case PrimitiveShape::Rock:
    case PrimitiveShape::Tree: return true;
    default: return false;
  }
}

bool ParsePrimitiveShape(std::string_view name, PrimitiveShape& shape) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  static constexpr std::pair<std::string_view, PrimitiveShape> kNames[] = {
      {"cube", PrimitiveShape::Cube},         {"sphere", PrimitiveShape::Sphere}, {"capsule", PrimitiveShape::Capsule},
      {"cylinder", PrimitiveShape::Cylinder}, {"plane", PrimitiveShape::Plane},   {"quad", PrimitiveShape::Quad},
      {"gem", PrimitiveShape::Gem},           {"arch", PrimitiveShape::Arch},     {"door", PrimitiveShape::Door},
      {"character", PrimitiveShape::Character}, {"rock", PrimitiveShape::Rock},   {"tree", PrimitiveShape::Tree},
      {"bank", PrimitiveShape::Bank}};
  for (const auto& [n, s] : kNames) {
    if (n == lower) {
      shape = s;
      return true;
    }
  }
  return false;
}

}  // namespace platform
