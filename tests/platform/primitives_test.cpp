#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "platform/primitives.h"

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
