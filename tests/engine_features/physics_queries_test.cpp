// Ray casts, sphere casts and overlaps against boxes, spheres and capsules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/physics/broad_phase.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "tests/support/test_support.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

using testing_support::ExpectNear;

class QueryTest : public EngineTest {
 protected:
  QueryTest() { engine->NewEmptyScene(); }
  template <class C>
  C* Add(const std::string& name, const Vec3& at, const Vec3& euler = Vec3(0)) {
    SceneObject* o = Scene().CreateObject(name);
    o->GetTransform().SetPosition(at);
    o->GetTransform().SetEulerAngles(euler);
    return o->AddComponent<C>();
  }
};

TEST_F(QueryTest, RayHitsEachShapeWithDistancePointAndNormal) {
  auto* box = Add<BoxCollider>("Box", Vec3(0, 0, 0));
  box->SetSize(Vec3(2, 2, 2));
  auto* sphere = Add<SphereCollider>("Sphere", Vec3(10, 0, 0));
  sphere->SetRadius(1);
  auto* capsule = Add<CapsuleCollider>("Capsule", Vec3(20, 0, 0));
  capsule->SetRadius(0.5f);
  capsule->SetHeight(4);
  auto* lying = Add<CapsuleCollider>("Lying", Vec3(30, 0, 0));
  lying->SetDirection(2);  // along z: radius 0.5, caps at z = +-1 in the default height of 2
  struct Case {
    const char* name;
    Vec3 origin, direction;
    Collider* want;
    float distance;
    Vec3 point, normal;
  };
  const Case cases[] = {
      {"box top", {0, 5, 0}, {0, -1, 0}, box, 4, {0, 1, 0}, {0, 1, 0}},
      {"box side", {-5, 0.5f, 0.5f}, {1, 0, 0}, box, 4, {-1, 0.5f, 0.5f}, {-1, 0, 0}},
      {"sphere", {10, 0, -5}, {0, 0, 1}, sphere, 4, {10, 0, -1}, {0, 0, -1}},
      {"capsule body", {20, 1, 5}, {0, 0, -1}, capsule, 4.5f, {20, 1, 0.5f}, {0, 0, 1}},
      {"capsule cap", {20, 5, 0}, {0, -2, 0}, capsule, 3, {20, 2, 0}, {0, 1, 0}},
      {"capsule along z", {30, 0, -5}, {0, 0, 1}, lying, 4, {30, 0, -1}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = Physics::Raycast(c.origin, c.direction, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->GetCollider(), c.want);
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    ExpectNear(hit->point, c.point);
    ExpectNear(hit->normal, c.normal);
  }
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 3.9f));  // too short
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, 1, 0), 100));    // away from everything
  EXPECT_EQ(Physics::RaycastAll(Vec3(-5, 0, 0), Vec3(1, 0, 0), 100).size(), 4u);
}

TEST_F(QueryTest, RayFollowsTheTransformAndItsScale) {
  auto* sphere = Add<SphereCollider>("Sphere", Vec3(0, 0, 0));
  sphere->GetTransform().SetLocalScale(Vec3(1, 3, 1));  // radius 0.5 * 3
  Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 100);  // syncs once
  sphere->GetTransform().SetPosition(Vec3(0, 2, 0));
  auto hit = Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 100);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 10 - 2 - 1.5f, 1e-4f);
}

TEST_F(QueryTest, LayerMaskAndTriggerFilter) {
  auto* near = Add<BoxCollider>("Near", Vec3(0, 0, 2));
  near->GetSceneObject().SetLayer(8);
  auto* trigger = Add<BoxCollider>("Trigger", Vec3(0, 0, 4));
  trigger->SetIsTrigger(true);
  auto* ignored = Add<BoxCollider>("Ignored", Vec3(0, 0, 6));
  ignored->GetSceneObject().SetLayer(layers::kIgnoreRaycast);
  auto* far = Add<BoxCollider>("Far", Vec3(0, 0, 8));
  auto first = [&](int mask, QueryTriggers q) -> Collider* {
    auto hit = Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), 100, mask, q);
    return hit ? hit->GetCollider() : nullptr;
  };
  EXPECT_EQ(first(layers::kDefaultRaycastLayers, QueryTriggers::Collide), near);
  const int notNear = layers::kDefaultRaycastLayers & ~(1 << 8);
  EXPECT_EQ(first(notNear, QueryTriggers::Collide), trigger);
  EXPECT_EQ(first(notNear, QueryTriggers::Ignore), far);  // "Ignore Raycast" is not in the default mask
  EXPECT_EQ(first(~(1 << 8), QueryTriggers::Ignore), ignored);
  EXPECT_EQ(first(1 << layers::kIgnoreRaycast, QueryTriggers::Collide), ignored);
  EXPECT_EQ(first(0, QueryTriggers::Collide), nullptr);
}

TEST_F(QueryTest, RayStartingInsideAColliderDoesNotHitIt) {
  Add<CapsuleCollider>("Body", Vec3(0, 1, 0));
  auto* ground = Add<BoxCollider>("Ground", Vec3(0, -0.5f, 0));
  ground->SetSize(Vec3(10, 1, 10));
  auto hit = Physics::Raycast(Vec3(0, 0.01f, 0), Vec3(0, -1, 0), 2.5f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->GetCollider(), ground);
  EXPECT_NEAR(hit->distance, 0.01f, 1e-5f);
}

// The ground probe a character uses: a ray from just above the collider's bottom, straight
// down, compared against the slope of what it hits.
struct GroundCase {
  const char* name;
  float gap;         // between the bottom of the collider and the ground below it
  float slope;       // degrees, about z
  float wantDistance;
  float wantAngle;
};

TEST_F(QueryTest, GroundProbeOnFlatGroundHoveringAndA50DegreeSlope) {
  const GroundCase cases[] = {{"standing", 0.005f, 0, 0.015f, 0},
                              {"hovering", 0.05f, 0, 0.06f, 0},
                              {"slope", 0.0f, 50, 0.01f, 50}};
  for (const GroundCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine->NewEmptyScene();
    // Ground whose top surface passes through the origin, tilted by the slope.
    SceneObject* g = Scene().CreateObject("Ground");
    const float tilt = glm::radians(c.slope);
    g->GetTransform().SetEulerAngles(Vec3(0, 0, c.slope));
    g->GetTransform().SetPosition(Vec3(std::sin(tilt), -std::cos(tilt), 0) * 0.5f);
    g->AddComponent<BoxCollider>()->SetSize(Vec3(20, 1, 20));
    auto* capsule = Add<CapsuleCollider>("Character", Vec3(0, 1 + c.gap, 0));
    capsule->SetRadius(0.5f);
    capsule->SetHeight(2);
    const Transform& t = capsule->GetTransform();
    const Vec3 bottom = t.TransformPoint(capsule->Center() - Vec3(0, 1, 0));
    auto hit = Physics::Raycast(bottom + t.Up() * 0.01f, -t.Up(), 0.5f * 5);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, c.wantDistance, 1e-4f);
    const float angle = glm::degrees(std::acos(std::clamp(glm::dot(hit->normal, t.Up()), -1.0f, 1.0f)));
    EXPECT_NEAR(angle, c.wantAngle, 1e-3f);
  }
}

TEST_F(QueryTest, SphereCastAndOverlaps) {
  auto* wall = Add<BoxCollider>("Wall", Vec3(0, 0, 5));
  wall->SetSize(Vec3(4, 4, 1));
  auto* ball = Add<SphereCollider>("Ball", Vec3(3, 0, 0));
  ball->SetIsTrigger(true);
  auto hit = Physics::SphereCast(Vec3(0, 0, 0), 0.5f, Vec3(0, 0, 1), 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->GetCollider(), wall);
  EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);
  ExpectNear(hit->normal, Vec3(0, 0, -1), 1e-3f);
  // A cast that grazes the edge of the wall still hits it; one that passes by does not.
  EXPECT_TRUE(Physics::SphereCast(Vec3(2.4f, 0, 0), 0.5f, Vec3(0, 0, 1), 20));
  EXPECT_FALSE(Physics::SphereCast(Vec3(2.6f, 0, 0), 0.5f, Vec3(0, 0, 1), 20, ~0, QueryTriggers::Ignore));

  EXPECT_TRUE(Physics::CheckSphere(Vec3(3, 0.9f, 0), 0.5f));
  EXPECT_FALSE(Physics::CheckSphere(Vec3(3, 0.9f, 0), 0.5f, layers::kDefaultRaycastLayers, QueryTriggers::Ignore));
  auto all = Physics::OverlapSphere(Vec3(1.5f, 0, 2.5f), 3);
  EXPECT_EQ(all.size(), 2u);
  EXPECT_TRUE(Physics::OverlapSphere(Vec3(10, 10, 10), 1).empty());
}

// An endless cast that misses must say so: a miss once read as a hit at infinity (capsule rays,
// sphere casts whose steps overflowed far past the shape).
TEST_F(QueryTest, EndlessCastsThatMissReportNothing) {
  Add<CapsuleCollider>("Capsule", Vec3(0, 0, 5));
  Add<BoxCollider>("Box", Vec3(6, 0, 5));
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, 0, 1)));
  EXPECT_TRUE(Physics::RaycastAll(Vec3(0, 10, 0), Vec3(0, 0, 1)).empty());
  EXPECT_FALSE(Physics::SphereCast(Vec3(-3, 0, 0), 0.5f, Vec3(-1, 0.5f, -0.4f)));
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1)));
  EXPECT_NEAR(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1))->distance, 4.5f, 1e-3f);
}

// Casts walk the grid (cell by cell for rays, stopping past the nearest hit) instead of every
// collider: over a scattered field with a ground too large for the grid, moved colliders and
// colliders far outside the rest, every answer must equal a test of every collider.
TEST_F(QueryTest, CastsThroughTheGridFindWhatTestingEveryColliderFinds) {
  std::vector<Collider*> all;
  uint32_t seed = 11;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);  // [0, 1)
  };
  auto* ground = Add<BoxCollider>("Ground", Vec3(0, -1, 0));
  ground->SetSize(Vec3(400, 1, 400));  // far more cells than an entry may hold
  all.push_back(ground);
  for (int i = 0; i < 300; ++i) {
    const Vec3 at(next() * 80 - 40, next() * 10, next() * 80 - 40);
    const Vec3 euler(next() * 90, next() * 90, 0);
    Collider* c = nullptr;
    switch (i % 3) {
      case 0: c = Add<SphereCollider>("S", at); static_cast<SphereCollider*>(c)->SetRadius(0.2f + next()); break;
      case 1: c = Add<BoxCollider>("B", at, euler); static_cast<BoxCollider*>(c)->SetSize(Vec3(0.3f + next() * 3)); break;
      default: c = Add<CapsuleCollider>("C", at, euler); break;
    }
    c->SetIsTrigger(i % 7 == 0);
    if (i % 11 == 0) c->GetSceneObject().SetLayer(5);
    all.push_back(c);
  }
  Add<SphereCollider>("Far", Vec3(5000, 3, 0));
  all.push_back(Scene().Find("/Far")->GetComponent<Collider>());
  Frames(1);
  // Some colliders move after the grid knew them.
  for (size_t i = 1; i < all.size(); i += 5) {
    Transform& t = all[i]->GetTransform();
    t.SetPosition(t.Position() + Vec3(6, 0, -3));
  }
  const int mask = ~(1 << 5);
  for (int q = 0; q < 300; ++q) {
    SCOPED_TRACE(q);
    const Vec3 origin(next() * 100 - 50, next() * 12 - 1, next() * 100 - 50);
    Vec3 dir(next() * 2 - 1, next() * 2 - 1, next() * 2 - 1);
    if (q % 10 == 0) dir = Vec3(1, 0, 0.001f);  // towards the far sphere, almost along an axis
    if (glm::length(dir) < 1e-3f) continue;
    const float maxDistance = q % 4 == 0 ? kInfinity : 5 + next() * 60;
    const QueryTriggers triggers = q % 2 ? QueryTriggers::Ignore : QueryTriggers::Collide;
    const float radius = 0.1f + next();

    const Vec3 unit = dir / glm::length(dir);  // as the world normalizes it
    float wantRay = kInfinity, wantSphere = kInfinity;
    size_t wantAll = 0;
    for (Collider* c : all) {
      if (triggers == QueryTriggers::Ignore && c->IsTrigger()) continue;
      if (!layers::InMask(c->GetSceneObject().Layer(), mask)) continue;
      const physics::WorldShape shape = c->ComputeWorldShape();
      if (auto h = physics::Raycast(shape, origin, unit, maxDistance)) {
        wantRay = std::min(wantRay, h->distance);
        ++wantAll;
      }
      if (auto h = physics::SphereCast(shape, origin, radius, unit, maxDistance))
        wantSphere = std::min(wantSphere, h->distance);
    }
    auto ray = Physics::Raycast(origin, dir, maxDistance, mask, triggers);
    ASSERT_EQ(ray.has_value(), wantRay < kInfinity);
    if (ray) {
      EXPECT_NEAR(ray->distance, wantRay, 1e-4f);
    }
    auto hits = Physics::RaycastAll(origin, dir, maxDistance, mask, triggers);
    ASSERT_EQ(hits.size(), wantAll);
    for (size_t k = 1; k < hits.size(); ++k) EXPECT_LE(hits[k - 1].distance, hits[k].distance);
    auto sphere = Physics::SphereCast(origin, radius, dir, maxDistance, mask, triggers);
    ASSERT_EQ(sphere.has_value(), wantSphere < kInfinity);
    if (sphere) {
      EXPECT_NEAR(sphere->distance, wantSphere, 1e-4f);
    }
  }
}

TEST_F(QueryTest, RotatedBoxesOverlapOnlyWhereTheyTouch) {
  // Two boxes whose bounding boxes overlap but whose oriented shapes do not.
  auto* a = Add<BoxCollider>("A", Vec3(0, 0, 0), Vec3(0, 45, 0));
  a->SetIsTrigger(true);
  auto* b = Add<BoxCollider>("B", Vec3(1.3f, 0, 1.3f), Vec3(0, 45, 0));
  Frames(2);
  auto* world = engine->GetSystem<PhysicsWorld>();
  EXPECT_FALSE(world->AreTouching(*a, *b));
  b->GetTransform().SetPosition(Vec3(1.0f, 0, 0.2f));
  Frames(2);
  EXPECT_TRUE(world->AreTouching(*a, *b));
}

// Entries wandering over a small grid, jumping far now and then and leaving: cells empty and
// refill all the time, and the table's probe runs close over the cells it gives back. Every
// query must still find exactly what testing every entry finds.
TEST(UniformGridTest, QueriesStayExactWhileCellsEmptyAndRefill) {
  // Small cells (a few entries each) and large ones (dozens, each list several runs of ids).
  for (const float cellSize : {1.0f, 6.0f}) {
    SCOPED_TRACE(cellSize);
    physics::UniformGrid grid(cellSize);
    constexpr uint32_t kEntries = 48;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> near(-6.0f, 6.0f), size(0.1f, 1.6f), step(-0.7f, 0.7f), far(-300.0f, 300.0f);
    std::vector<physics::Aabb> boxes(kEntries);
    std::vector<bool> placed(kEntries, false);
    auto place = [&](uint32_t id, const Vec3& at) {
      boxes[id] = physics::Aabb::Around(at, Vec3(size(rng), size(rng), size(rng)) * 0.5f);
      grid.Place(id, boxes[id]);
      placed[id] = true;
    };
    for (uint32_t id = 0; id < kEntries; ++id) place(id, Vec3(near(rng), near(rng), near(rng)));
    auto check = [&](const physics::Aabb& query, int round) {
      std::vector<uint32_t> found, expected;
      grid.QueryOverlapping(query, [&](uint32_t id) { found.push_back(id); });
      for (uint32_t id = 0; id < kEntries; ++id)
        if (placed[id] && boxes[id].Overlaps(query)) expected.push_back(id);
      std::sort(found.begin(), found.end());
      ASSERT_EQ(found, expected) << "round " << round;
    };
    for (int round = 0; round < 400; ++round) {
      for (uint32_t id = 0; id < kEntries; ++id) {
        const int roll = static_cast<int>(rng() % 20);
        if (roll == 0) {
          grid.Remove(id);
          placed[id] = false;
        } else if (roll == 1) {
          place(id, Vec3(far(rng), near(rng), far(rng)));
        } else if (roll < 4 || !placed[id]) {
          place(id, Vec3(near(rng), near(rng), near(rng)));
        } else {
          const Vec3 centre = (boxes[id].min + boxes[id].max) * 0.5f;
          place(id, centre + Vec3(step(rng), step(rng), step(rng)));
        }
      }
      for (int q = 0; q < 4; ++q) check(physics::Aabb::Around(Vec3(near(rng), near(rng), near(rng)), Vec3(size(rng) * 2)), round);
      for (uint32_t id = 0; id < kEntries; id += 7)
        if (placed[id]) check(boxes[id], round);
      // A ray visits at least every entry its stretch passes through.
      const Vec3 origin(near(rng), near(rng), near(rng));
      const Vec3 direction = glm::normalize(Vec3(step(rng), step(rng), step(rng)) + Vec3(0.01f, 0, 0));
      std::vector<bool> seen(kEntries, false);
      const float cutoff = 20.0f;
      grid.QueryRay(origin, direction, 20.0f, cutoff, [&](uint32_t id) { seen[id] = true; });
      for (uint32_t id = 0; id < kEntries; ++id)
        if (placed[id] && boxes[id].RayEntry(origin, direction, 20.0f)) {
          EXPECT_TRUE(seen[id]) << "round " << round;
        }
    }
    for (uint32_t id = 0; id < kEntries; ++id) grid.Remove(id);
    EXPECT_EQ(grid.CellCount(), 0u);
    grid.QueryOverlapping(physics::Aabb::Around(Vec3(0), Vec3(400)), [&](uint32_t id) { ADD_FAILURE() << id; });
  }
}

// A cell's entries are visited in the order an array would hold them where a removal moves the
// last entry into the gap: trigger entries are reported in that order, so it must not depend on
// how the list is stored.
TEST(UniformGridTest, ACellVisitsItsEntriesInArrayOrder) {
  physics::UniformGrid grid(100.0f);
  std::vector<uint32_t> model;
  auto add = [&](uint32_t id) {
    grid.Place(id, physics::Aabb::Around(Vec3(static_cast<float>(id % 7) * 5.0f + 10.0f, 10, 10), Vec3(1)));
    model.push_back(id);
  };
  auto remove = [&](uint32_t id) {
    grid.Remove(id);
    auto it = std::find(model.begin(), model.end(), id);
    *it = model.back();
    model.pop_back();
  };
  auto visited = [&] {
    std::vector<uint32_t> out;
    grid.QueryOverlapping(physics::Aabb::Around(Vec3(50), Vec3(49)), [&](uint32_t id) { out.push_back(id); });
    return out;
  };
  for (uint32_t id = 0; id < 20; ++id) add(id);
  EXPECT_EQ(visited(), model);
  for (uint32_t id : {3u, 0u, 19u, 12u, 5u, 6u, 7u}) {
    remove(id);
    EXPECT_EQ(visited(), model) << "after removing " << id;
  }
  for (uint32_t id = 20; id < 30; ++id) add(id);
  EXPECT_EQ(visited(), model);
  for (uint32_t id : model) grid.Remove(id);
  EXPECT_EQ(grid.CellCount(), 0u);
}

}  // namespace
