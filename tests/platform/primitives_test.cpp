#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "platform/primitives.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <set>
#include <tuple>

using namespace platform;
using engine::Vec3;

TEST(Primitives, EachShapeHasItsSizeAndSoundTriangles) {
  struct Case {
    PrimitiveShape shape;
    Vec3 min, max;
  } cases[] = {
      {PrimitiveShape::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveShape::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveShape::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {PrimitiveShape::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {PrimitiveShape::Plane, {-5, 0, -5}, {5, 0, 5}},
      {PrimitiveShape::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
      // The game's shapes fill the boxes their renderers report.
      {PrimitiveShape::Gem, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveShape::Arch, {-1, 0, -0.15f}, {1, 2.5f, 0.15f}},
      {PrimitiveShape::Door, {-0.5f, 0, -0.05f}, {0.5f, 2, 0.05f}},
      {PrimitiveShape::Bank, {-0.5f, 0, -0.5f}, {0.5f, 0.5f, 0.5f}},
      // The versions drawn in their place fill the same boxes.
      {PrimitiveShape::CubeCutX, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveShape::CubeCutZ, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveShape::CubeLongX, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveShape::CubeLongZ, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveShape::BankCut, {-0.5f, 0, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveShape::BankLong, {-0.5f, 0, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveShape::GemFarther, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    const MeshData m = BuildPrimitive(c.shape);
    SCOPED_TRACE(int(c.shape));
    ASSERT_FALSE(m.indices.empty());
    EXPECT_EQ(m.indices.size() % 3, 0u);
    Vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : m.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
    }
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(lo[a], c.min[a], 1e-4f);
      EXPECT_NEAR(hi[a], c.max[a], 1e-4f);
    }
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  }
  // Shapes whose outline is not exactly their box stay inside it.
  struct Inside {
    PrimitiveShape shape;
    engine::PrimitiveType type;
  } inside[] = {{PrimitiveShape::Character, engine::PrimitiveType::Character},
                {PrimitiveShape::Rock, engine::PrimitiveType::Rock},
                {PrimitiveShape::Tree, engine::PrimitiveType::Tree}};
  for (const Inside& c : inside) {
    SCOPED_TRACE(int(c.shape));
    engine::MeshRenderer r;
    r.mesh = c.type;
    const engine::Bounds box = r.LocalBounds();
    const MeshData m = BuildPrimitive(c.shape);
    ASSERT_FALSE(m.indices.empty());
    for (const MeshVertex& v : m.vertices) {
      EXPECT_TRUE(box.Contains(v.position)) << v.position.x << "," << v.position.y << "," << v.position.z;
      EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
    }
  }
  // A sphere's normals point away from its centre.
  for (const MeshVertex& v : BuildPrimitive(PrimitiveShape::Sphere).vertices)
    EXPECT_NEAR(glm::dot(v.normal, glm::normalize(v.position)), 1, 1e-3f);
}

// What is drawn for a renderer's shape: a cube or bank whole while it is short and flat, cut in
// pieces along its length where the world bends it or it is long (across its top too, for a
// cube), far gems with fewer facets.
TEST(Primitives, LongAndBentPiecesAreCutAlongTheirLengthAndFarGemsLoseFacets) {
  const auto scaled = [](Vec3 s, float yawDegrees = 0) {
    return glm::scale(glm::rotate(engine::Mat4(1), glm::radians(yawDegrees), Vec3(0, 1, 0)), s);
  };
  struct Case {
    PrimitiveShape shape;
    engine::Mat4 model;
    float distance;
    bool bends;
    PrimitiveShape drawn;
  } cases[] = {
      {PrimitiveShape::Cube, scaled({7, 0.5f, 6.6f}), 10, false, PrimitiveShape::Cube},
      // A bending cube is cut along the axis that runs with the heading (+z), whichever is longer.
      {PrimitiveShape::Cube, scaled({7, 0.5f, 6.6f}), 10, true, PrimitiveShape::CubeCutZ},
      {PrimitiveShape::Cube, scaled({7, 0.5f, 6.6f}, 70), 10, true, PrimitiveShape::CubeCutX},
      {PrimitiveShape::Cube, scaled({4, 0.5f, 6.6f}, 30), 10, true, PrimitiveShape::CubeCutZ},
      {PrimitiveShape::Cube, scaled({0.5f, 0.5f, 0.5f}), 10, true, PrimitiveShape::Cube},
      {PrimitiveShape::Cube, scaled({4, 0.2f, 200}), 10, false, PrimitiveShape::CubeLongZ},
      {PrimitiveShape::Cube, scaled({200, 0.2f, 4}), 10, true, PrimitiveShape::CubeLongX},
      {PrimitiveShape::Bank, scaled({2.2f, 0.7f, 6.6f}), 10, false, PrimitiveShape::Bank},
      {PrimitiveShape::Bank, scaled({2.2f, 0.7f, 6.6f}), 10, true, PrimitiveShape::BankCut},
      {PrimitiveShape::Bank, scaled({6, 1, 200}), 10, false, PrimitiveShape::BankLong},
      {PrimitiveShape::Gem, scaled({0.5f, 0.5f, 0.5f}), 10, true, PrimitiveShape::Gem},
      {PrimitiveShape::Gem, scaled({0.5f, 0.5f, 0.5f}), 40, true, PrimitiveShape::GemFar},
      {PrimitiveShape::Gem, scaled({0.5f, 0.5f, 0.5f}), 90, true, PrimitiveShape::GemFarther},
      {PrimitiveShape::Plane, scaled({72, 1, 72}), 10, true, PrimitiveShape::Plane},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.shape) << " drawn as " << int(c.drawn));
    EXPECT_EQ(DrawnShape(c.shape, c.model, c.distance, c.bends, Vec3(0, 0, 1)), c.drawn);
  }
  // Corners along the length as the pieces ask, and across a few, on the top and the ends alike.
  auto places = [](const MeshData& m, auto&& pick) {
    std::set<long> at;
    for (const MeshVertex& v : m.vertices)
      if (const float p = pick(v); !std::isnan(p)) at.insert(std::lround(p * 1e4f));
    return at.size();
  };
  auto onTop = [](int axis) {
    return [axis](const MeshVertex& v) { return v.normal.y > 0.5f ? v.position[axis] : NAN; };
  };
  auto onEnd = [](int axis) {
    return [axis](const MeshVertex& v) { return std::abs(v.normal.z) > 0.5f ? v.position[axis] : NAN; };
  };
  const MeshData cutZ = BuildPrimitive(PrimitiveShape::CubeCutZ), longX = BuildPrimitive(PrimitiveShape::CubeLongX);
  EXPECT_EQ(places(cutZ, onTop(2)), size_t(kCutPieces + 1));
  EXPECT_EQ(places(cutZ, onTop(0)), size_t(kCutAcross + 1));
  EXPECT_EQ(places(cutZ, onEnd(0)), size_t(kCutAcross + 1));
  EXPECT_EQ(places(longX, onTop(0)), size_t(kLongPieces + 1));
  EXPECT_EQ(BuildPrimitive(PrimitiveShape::Cube).indices.size(), 36u) << "a whole cube: twelve triangles";
  EXPECT_EQ(places(BuildPrimitive(PrimitiveShape::BankCut), [](const MeshVertex& v) { return v.position.z; }),
            size_t(kCutPieces + 1));
  EXPECT_EQ(BuildPrimitive(PrimitiveShape::Bank).indices.size(), 5u * 6u) << "a whole bank: five faces";
  EXPECT_LT(BuildPrimitive(PrimitiveShape::GemFarther).indices.size(), BuildPrimitive(PrimitiveShape::GemFar).indices.size());
}

// A cut piece's faces meet corner to corner: every edge of a triangle is an edge of exactly one
// other, so no corner of one face lies inside another face's edge (a T-junction). The bending
// moves corners, and such an edge would open a sliver through the hollow piece to the water.
TEST(Primitives, CutPiecesAreClosedWithoutCornersInsideAnEdge) {
  for (PrimitiveShape shape : {PrimitiveShape::Cube, PrimitiveShape::CubeCutX, PrimitiveShape::CubeCutZ,
                               PrimitiveShape::CubeLongX, PrimitiveShape::CubeLongZ, PrimitiveShape::Bank,
                               PrimitiveShape::BankCut, PrimitiveShape::BankLong}) {
    SCOPED_TRACE(int(shape));
    const MeshData m = BuildPrimitive(shape);
    using Corner = std::tuple<long, long, long>;
    auto corner = [&](uint32_t i) {
      const Vec3 p = m.vertices[i].position;
      return Corner{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
    };
    std::map<std::pair<Corner, Corner>, int> edges;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
      for (size_t k = 0; k < 3; ++k) {
        Corner a = corner(m.indices[t + k]), b = corner(m.indices[t + (k + 1) % 3]);
        if (b < a) std::swap(a, b);
        ++edges[{a, b}];
      }
    int open = 0;
    for (const auto& [edge, uses] : edges) {
      // A bank has no floor: the edges along its foot belong to one face.
      const bool foot = std::get<1>(edge.first) == 0 && std::get<1>(edge.second) == 0;
      if (uses != (foot ? 1 : 2)) ++open;
    }
    EXPECT_EQ(open, 0) << "edges not shared by exactly two triangles, of " << edges.size();
  }
}

TEST(Primitives, ShapeNames) {
  PrimitiveShape s{};
  EXPECT_TRUE(ParsePrimitiveShape("Capsule", s));
  EXPECT_EQ(s, PrimitiveShape::Capsule);
  EXPECT_TRUE(ParsePrimitiveShape("quad", s));
  EXPECT_EQ(s, PrimitiveShape::Quad);
  EXPECT_TRUE(ParsePrimitiveShape("Gem", s));
  EXPECT_EQ(s, PrimitiveShape::Gem);
  EXPECT_FALSE(ParsePrimitiveShape("teapot", s));
}

// Every triangle turns counter-clockwise seen from where its normals point, so that leaving out
// the faces turned from the camera leaves out only what cannot be seen. A faceted shape shares
// the corners of its facets, and each facet's last corner carries the facet's own normal and
// colour: the light of a flat-shaded triangle comes from there.
TEST(Primitives, TrianglesFaceOutwardsAndFacetsKeepTheirLightInTheirLastCorner) {
  for (int s = 0; s < kPrimitiveShapeCount; ++s) {
    const auto shape = PrimitiveShape(s);
    SCOPED_TRACE(s);
    const MeshData m = BuildPrimitive(shape);
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      const MeshVertex& a = m.vertices[m.indices[t]];
      const MeshVertex& b = m.vertices[m.indices[t + 1]];
      const MeshVertex& c = m.vertices[m.indices[t + 2]];
      const Vec3 turn = glm::cross(b.position - a.position, c.position - a.position);
      if (glm::length(turn) < 1e-7f) continue;  // a sliver of no area shows nothing
      if (IsFacetedShape(shape)) {
        EXPECT_GT(glm::dot(glm::normalize(turn), c.normal), 0.999f) << "triangle " << t / 3;
      } else {
        EXPECT_GT(glm::dot(turn, a.normal + b.normal + c.normal), 0) << "triangle " << t / 3;
      }
    }
    if (!IsFacetedShape(shape)) continue;
    // The same facets as the shape's builder makes them, each lit as before.
    const MeshData facets = BuildGameShape(shape);
    ASSERT_EQ(facets.indices.size(), m.indices.size());
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      const MeshVertex& own = m.vertices[m.indices[t + 2]];
      const MeshVertex& was = facets.vertices[facets.indices[t]];
      EXPECT_LT(glm::length(own.normal - was.normal), 1e-5f) << "triangle " << t / 3;
      EXPECT_EQ(own.color, was.color) << "triangle " << t / 3;
      // Corners within a millionth are one place (a ring's seam joins its start).
      auto place = [](Vec3 p) { return std::tuple{std::lround(p.x * 1e5f), std::lround(p.y * 1e5f), std::lround(p.z * 1e5f)}; };
      std::multiset<std::tuple<long, long, long>> corners, before;
      for (int k = 0; k < 3; ++k) {
        const Vec3 p = m.vertices[m.indices[t + size_t(k)]].position;
        const Vec3 q = facets.vertices[facets.indices[t + size_t(k)]].position;
        corners.insert(place(p));
        before.insert(place(q));
      }
      EXPECT_EQ(corners, before) << "triangle " << t / 3;
    }
    EXPECT_LT(m.vertices.size() * 2, m.indices.size()) << "the corners are shared";
  }
  EXPECT_FALSE(IsClosedShape(PrimitiveShape::Plane));
  EXPECT_FALSE(IsClosedShape(PrimitiveShape::Quad));
  EXPECT_TRUE(IsClosedShape(PrimitiveShape::Gem));
}
