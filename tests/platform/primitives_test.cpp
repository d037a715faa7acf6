#include <gtest/gtest.h>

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
  EXPECT_FALSE(ParsePrimitiveShape("teapot", s));
}
