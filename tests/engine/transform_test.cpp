// World placement is cached per transform and refreshed after changes; observers hear when it goes
// stale. The cache must never answer with a placement that the locals no longer give.
#include <gtest/gtest.h>

#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "tests/support/test_support.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// The world matrix from the locals up the parent chain, with no cache.
Mat4 FromScratch(const Transform& t) {
  const Mat4 local = glm::translate(Mat4(1), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
                     glm::scale(Mat4(1), t.LocalScale());
  return t.Parent() ? FromScratch(*t.Parent()) * local : local;
}

void ExpectFresh(const Transform& t, const std::string& what) {
  SCOPED_TRACE(what + " on " + t.GetSceneObject().Name());
  const Mat4 want = FromScratch(t);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) ASSERT_NEAR(t.LocalToWorld()[c][r], want[c][r], 1e-3f);
  testing_support::ExpectNear(t.Position(), Vec3(want[3]), 1e-3f);
  testing_support::ExpectNear(t.InverseTransformPoint(t.Position()), Vec3(0), 1e-3f);
  testing_support::ExpectNear(t.TransformPoint(Vec3(1, 2, 3)), Vec3(want * Vec4(1, 2, 3, 1)), 1e-3f);
}

class CountingObserver : public TransformObserver {
 public:
  void TransformChanged(Transform&) override { ++count; }
  int count = 0;
};

// Tells turns in place apart from moves, and ignores the turns (as the physics world does for a
// sphere about its object's origin).
class TurnIgnoringObserver : public TransformObserver {
 public:
  void TransformChanged(Transform&) override { ++moves; }
  void TransformRotated(Transform&) override { ++turns; }
  int moves = 0, turns = 0;
};

class TransformTest : public EngineTest {
 protected:
  TransformTest() { engine->NewEmptyScene(); }
};

// A chain and a sibling, then writes, reads and re-parenting in an order that leaves parents and
// children stale and fresh in every combination; after every step each transform must agree
// with the from-scratch product.
TEST_F(TransformTest, CachedWorldPlacementAlwaysAgreesWithTheLocals) {
  SceneObject* a = Scene().CreateObject("A");
  SceneObject* b = Scene().CreateObject("B", a);
  SceneObject* c = Scene().CreateObject("C", b);
  SceneObject* d = Scene().CreateObject("D");
  std::vector<SceneObject*> all{a, b, c, d};
  uint32_t seed = 7;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  auto pick = [&](int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); };
  auto value = [&] { return static_cast<float>(next() % 6001u) / 1000.0f - 3.0f; };
  for (int step = 0; step < 400; ++step) {
    SceneObject* o = all[static_cast<size_t>(pick(4))];
    Transform& t = o->GetTransform();
    const int op = pick(9);
    std::string what;
    switch (op) {
      case 0: t.SetLocalPosition(Vec3(value(), value(), value())); what = "local position"; break;
      case 1: t.SetPosition(Vec3(value(), value(), value())); what = "world position"; break;
      case 2: t.SetLocalEulerAngles(Vec3(value() * 30, value() * 30, value() * 30)); what = "local rotation"; break;
      case 3: t.SetRotation(EulerToQuat(Vec3(value() * 30, 0, value() * 30))); what = "world rotation"; break;
      case 4: t.SetLocalScale(Vec3(1.5f + value() * 0.3f, 1, 0.5f)); what = "scale"; break;
      case 5: t.Translate(Vec3(value(), 0, 1)); what = "translate"; break;
      case 6: {
        SceneObject* p = all[static_cast<size_t>(pick(4))];
        if (p == o || p->IsDescendantOf(*o)) p = nullptr;
        o->SetParent(p, pick(2) == 0);
        what = "re-parent";
        break;
      }
      case 7: (void)t.Position(); what = "read"; break;  // leaves a fresh node under stale ones
      default: t.Rotate(Vec3(0, 1, 0), 15); what = "rotate"; break;
    }
    // Sometimes check only one transform, so stale and fresh ones mix before the next write.
    if (step % 3 == 0) {
      ExpectFresh(o->GetTransform(), what);
    } else {
      for (SceneObject* x : all) ExpectFresh(x->GetTransform(), what);
    }
    if (HasFatalFailure()) return;
  }
}

TEST_F(TransformTest, SettingsFromSceneDataAndCopiesAreSeen) {
  WriteAsset("s.json", R"({"format":1,"name":"S","objects":[
    {"name":"P","transform":{"position":[1,2,3],"scale":[2,2,2]},"children":[
      {"name":"K","transform":{"position":[1,0,0]}}]}]})");
  ASSERT_TRUE(engine->LoadSceneNow(assets / "s.json"));
  Transform& k = Object("/P/K").GetTransform();
  testing_support::ExpectNear(k.Position(), Vec3(3, 2, 3));
  SceneObject* copy = engine->Instantiate(Object("/P"), Vec3(10, 0, 0), kIdentityRotation);
  testing_support::ExpectNear(copy->Child(0)->GetTransform().Position(), Vec3(12, 0, 0));
  testing_support::ExpectNear(k.Position(), Vec3(3, 2, 3));
}

// A turn in place is told as a turn to the turned transform's observers and as a move to its
// children's; a move that follows an ignored turn, before anything was read, is still told.
TEST_F(TransformTest, TurnsInPlaceAreToldApartAndNeverHideALaterMove) {
  SceneObject* parent = Scene().CreateObject("Parent");
  SceneObject* child = Scene().CreateObject("Child", parent);
  child->GetTransform().SetLocalPosition(Vec3(1, 0, 0));
  TurnIgnoringObserver onParent, onChild;
  parent->GetTransform().AddObserver(&onParent);
  child->GetTransform().AddObserver(&onChild);
  parent->GetTransform().Rotate(Vec3(0, 1, 0), 90, Space::World);
  parent->GetTransform().SetLocalRotation(EulerToQuat(Vec3(0, 45, 0)));  // still stale: nothing new
  EXPECT_EQ(onParent.turns, 1);
  EXPECT_EQ(onParent.moves, 0);
  EXPECT_EQ(onChild.moves, 1);
  parent->GetTransform().SetPosition(Vec3(0, 0, 3));
  EXPECT_EQ(onParent.moves, 1);
  EXPECT_EQ(onChild.moves, 1);  // told already, and stale since
  parent->GetTransform().SetLocalScale(Vec3(2));
  EXPECT_EQ(onParent.moves, 1);
  // RotateInWorld turns as a world rotation does, reading only the parent.
  Transform& t = child->GetTransform();
  const Quat before = t.Rotation();
  const Quat q = AngleAxis(30, Vec3(1, 0, 0));
  t.RotateInWorld(q);
  EXPECT_NEAR(std::fabs(glm::dot(t.Rotation(), glm::normalize(q * before))), 1.0f, 1e-6f);
  testing_support::ExpectNear(t.Position(), parent->GetTransform().TransformPoint(Vec3(1, 0, 0)), 1e-5f);
  parent->GetTransform().RemoveObserver(&onParent);
  child->GetTransform().RemoveObserver(&onChild);
}

// Several observers on one transform, told once when the placement goes stale and again only
// after a read made it fresh; a collider's world still follows a transform another system watches.
TEST_F(TransformTest, SeveralObserversEachHearChanges) {
  SceneObject* parent = Scene().CreateObject("Parent");
  SceneObject* child = Scene().CreateObject("Child", parent);
  CountingObserver first, second;
  child->GetTransform().AddObserver(&first);
  child->GetTransform().AddObserver(&second);
  child->GetTransform().AddObserver(&first);  // once only
  parent->GetTransform().SetPosition(Vec3(1, 0, 0));
  parent->GetTransform().SetPosition(Vec3(2, 0, 0));  // still stale: nothing new to tell
  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(second.count, 1);
  testing_support::ExpectNear(child->GetTransform().Position(), Vec3(2, 0, 0));
  child->GetTransform().SetLocalPosition(Vec3(0, 1, 0));
  EXPECT_EQ(first.count, 2);
  EXPECT_EQ(second.count, 2);
  child->GetTransform().RemoveObserver(&second);
  (void)child->GetTransform().Position();
  parent->GetTransform().SetLocalScale(Vec3(3));
  EXPECT_EQ(first.count, 3);
  EXPECT_EQ(second.count, 2);

  // The physics world is a second observer here, and still follows the transform.
  auto* sphere = child->AddComponent<SphereCollider>();
  auto* world = engine->GetSystem<PhysicsWorld>();
  parent->GetTransform().SetPosition(Vec3(20, 0, 0));
  auto hit = world->Raycast(Vec3(20, 3, -10), Vec3(0, 0, 1), 100);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider.Get(), sphere);
  EXPECT_FALSE(log->Contains(LogLevel::Warning, "observer"));
  child->GetTransform().RemoveObserver(&first);
}

}  // namespace
