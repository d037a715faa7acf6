// Trigger entries: once per entry, both sides, no tunnelling, and handlers that change the scene.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "tests/support/test_support.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Records every entry it hears, as "<own object> <- <other object>".
class TriggerProbe : public Component {
 public:
  static constexpr std::string_view TypeName = "TriggerProbe";
  std::vector<std::string>* log = nullptr;
  std::function<void(Collider&)> onEnter;
  void OnTriggerEnter(Collider& other) override {
    if (log) log->push_back(GetSceneObject().Name() + " <- " + other.GetSceneObject().Name());
    if (onEnter) onEnter(other);
  }
};

// Moves its object along z in the frame hook, as the path follower carries the runner.
class Runner : public Component {
 public:
  static constexpr std::string_view TypeName = "Runner";
  float speed = 15;
  void Update() override {
    GetTransform().SetPosition(GetTransform().Position() + Vec3(0, 0, speed * GetEngine().GetTime().deltaTime));
  }
};

class TriggerTest : public EngineTest {
 protected:
  TriggerTest() { engine->NewEmptyScene(); }

  SceneObject* Gate(const std::string& name, float z, float thickness = 0.5f) {
    SceneObject* o = Scene().CreateObject(name);
    o->GetTransform().SetPosition(Vec3(0, 1, z));
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(Vec3(6, 3, thickness));
    box->SetIsTrigger(true);
    Probe(o);
    return o;
  }
  SceneObject* SphereBody(const std::string& name, const Vec3& at, float radius) {
    SceneObject* o = Scene().CreateObject(name);
    o->GetTransform().SetPosition(at);
    o->AddComponent<SphereCollider>()->SetRadius(radius);
    Probe(o);
    return o;
  }
  TriggerProbe* Probe(SceneObject* o) {
    auto* p = o->AddComponent<TriggerProbe>();
    p->log = &entries;
    return p;
  }
  std::vector<std::string> entries;
};

TEST_F(TriggerTest, FastRunnerNeverTunnelsThroughAThinGate) {
  // The runner's collider is far smaller than the distance it covers per step; whatever the
  // phase of the frames against the gate, the entry must be seen, and seen once.
  struct Case {
    const char* name;
    float radius;
    float frame;
  };
  const Case cases[] = {{"60 fps, small sphere", 0.05f, 1.0f / 60}, {"60 fps, capsule", 0.3f, 1.0f / 60},
                        {"clamped 0.1 s frames", 0.05f, 0.1f}};
  for (const Case& c : cases) {
    for (int phase = 0; phase < 10; ++phase) {
      SCOPED_TRACE(std::string(c.name) + ", phase " + std::to_string(phase));
      engine->NewEmptyScene();
      entries.clear();
      Gate("Gate", 10.0f);
      SceneObject* runner = Scene().CreateObject("Runner");
      runner->GetTransform().SetPosition(Vec3(0, 1, phase * 0.037f));
      if (c.radius < 0.1f) {
        runner->AddComponent<SphereCollider>()->SetRadius(c.radius);
      } else {
        auto* cap = runner->AddComponent<CapsuleCollider>();
        cap->SetRadius(c.radius);
        cap->SetHeight(1.8f);
      }
      runner->AddComponent<Runner>();
      Probe(runner);
      Frames(static_cast<int>(2.0f / c.frame), c.frame);
      EXPECT_GT(runner->GetTransform().Position().z, 20.0f);
      EXPECT_EQ(entries, (std::vector<std::string>{"Runner <- Gate", "Gate <- Runner"}));
    }
  }
}

TEST_F(TriggerTest, EntryIsReportedOnceWhileInsideAndAgainAfterLeaving) {
  SceneObject* gate = Gate("Zone", 0.0f, 2.0f);
  SceneObject* ball = SphereBody("Ball", Vec3(0, 1, -5), 0.5f);
  Frames(3);
  EXPECT_TRUE(entries.empty());

  ball->GetTransform().SetPosition(Vec3(0, 1, 0));
  Frames(30);  // stays inside, moving a little every frame
  for (int i = 0; i < 10; ++i) {
    ball->GetTransform().SetPosition(Vec3(0.1f * i, 1, 0.05f * i));
    Frames(1);
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"Ball <- Zone", "Zone <- Ball"}));

  ball->GetTransform().SetPosition(Vec3(0, 1, 5));
  Frames(2);
  ball->GetTransform().SetPosition(Vec3(0, 1, 0.2f));
  Frames(2);
  EXPECT_EQ(entries.size(), 4u);
  (void)gate;
}

TEST_F(TriggerTest, BothSidesHearTheOtherColliderAndEveryEnabledComponent) {
  SceneObject* gate = Gate("Gate", 0.0f);
  SceneObject* ball = SphereBody("Ball", Vec3(0, 1, -3), 0.5f);
  Probe(ball)->SetEnabled(false);  // a disabled component hears nothing
  Collider* seenByGate = nullptr;
  Collider* seenByBall = nullptr;
  gate->GetComponent<TriggerProbe>()->onEnter = [&](Collider& o) { seenByGate = &o; };
  ball->GetComponent<TriggerProbe>()->onEnter = [&](Collider& o) { seenByBall = &o; };
  Probe(ball);
  Frames(3);
  ball->GetTransform().SetPosition(Vec3(0, 1, 0));
  Frames(2);
  EXPECT_EQ(seenByGate, ball->GetComponent<SphereCollider>());
  EXPECT_EQ(seenByBall, gate->GetComponent<BoxCollider>());
  // The mover's side hears first, its components in their order.
  EXPECT_EQ(entries, (std::vector<std::string>{"Ball <- Gate", "Ball <- Gate", "Gate <- Ball"}));
}

TEST_F(TriggerTest, SolidPairsWithoutATriggerReportNothing) {
  SceneObject* wall = Scene().CreateObject("Wall");
  wall->AddComponent<BoxCollider>();
  Probe(wall);
  SphereBody("Ball", Vec3(0, 0, 0), 0.5f);
  Frames(3);
  EXPECT_TRUE(entries.empty());
}

TEST_F(TriggerTest, HandlerThatDestroysTheOtherObjectIsSafe) {
  // Three gems entered in one step: each is destroyed by the runner's handler; the gems'
  // own handlers still run in that step, and nothing is reported again afterwards.
  for (int i = 0; i < 3; ++i) {
    SceneObject* gem = SphereBody("Gem" + std::to_string(i), Vec3(i - 1.0f, 1, 0), 0.3f);
    gem->GetComponent<SphereCollider>()->SetIsTrigger(true);
  }
  SceneObject* runner = SphereBody("Runner", Vec3(0, 1, -5), 1.5f);
  runner->GetComponent<TriggerProbe>()->onEnter = [&](Collider& other) { engine->Destroy(&other.GetSceneObject()); };
  Frames(3);
  runner->GetTransform().SetPosition(Vec3(0, 1, 0));
  Frames(2);
  EXPECT_EQ(entries, (std::vector<std::string>{"Runner <- Gem0", "Gem0 <- Runner", "Runner <- Gem1", "Gem1 <- Runner",
                                               "Runner <- Gem2", "Gem2 <- Runner"}));
  EXPECT_EQ(Scene().Roots().size(), 1u);
  EXPECT_EQ(engine->GetSystem<PhysicsWorld>()->ColliderCount(), 1u);
  Frames(3);
  EXPECT_EQ(entries.size(), 6u);
}

TEST_F(TriggerTest, HandlerThatDeactivatesTheOtherSideStopsItsHooksAndForgetsThePair) {
  SceneObject* gate = Gate("Gate", 0.0f);
  SceneObject* ball = SphereBody("Ball", Vec3(0, 1, -3), 0.5f);
  ball->GetComponent<TriggerProbe>()->onEnter = [&](Collider& other) { other.GetSceneObject().SetActive(false); };
  Frames(3);
  ball->GetTransform().SetPosition(Vec3(0, 1, 0));
  Frames(2);
  // The ball heard first and deactivated the gate, so the gate heard nothing.
  EXPECT_EQ(entries, (std::vector<std::string>{"Ball <- Gate"}));
  ball->GetComponent<TriggerProbe>()->onEnter = nullptr;
  gate->SetActive(true);
  Frames(2);
  EXPECT_EQ(entries, (std::vector<std::string>{"Ball <- Gate", "Gate <- Ball", "Ball <- Gate"}));
}

TEST_F(TriggerTest, HandlerThatAddsAColliderIsSeenFromTheNextStep) {
  SceneObject* gate = Gate("Gate", 0.0f);
  SceneObject* ball = SphereBody("Ball", Vec3(0, 1, -3), 0.5f);
  bool added = false;
  gate->GetComponent<TriggerProbe>()->onEnter = [&](Collider&) {
    if (added) return;
    added = true;
    SceneObject* extra = engine->GetActiveScene().CreateObject("Extra");
    extra->GetTransform().SetPosition(Vec3(0, 1, 0));
    extra->AddComponent<SphereCollider>();
    Probe(extra);
  };
  Frames(3);
  ball->GetTransform().SetPosition(Vec3(0, 1, 0));
  Frames(3);
  EXPECT_EQ(entries, (std::vector<std::string>{"Ball <- Gate", "Gate <- Ball", "Extra <- Gate", "Gate <- Extra"}));
  (void)ball;
}

TEST_F(TriggerTest, DisabledColliderLeavesAndReentersWhenEnabled) {
  Gate("Gate", 0.0f);
  SceneObject* ball = SphereBody("Ball", Vec3(0, 1, 0), 0.5f);
  Frames(2);
  ASSERT_EQ(entries.size(), 2u);
  ball->GetComponent<SphereCollider>()->SetEnabled(false);
  Frames(2);
  ball->GetComponent<SphereCollider>()->SetEnabled(true);
  Frames(2);
  EXPECT_EQ(entries.size(), 4u);
}

TEST_F(TriggerTest, KinematicMoveAppliesAtTheNextStepAndIsSwept) {
  Gate("Gate", 5.0f, 0.2f);
  SceneObject* ball = SphereBody("Ball", Vec3(0, 1, 0), 0.1f);
  auto* body = ball->AddComponent<Rigidbody>();
  body->isKinematic = true;
  Frames(1);
  body->MovePosition(Vec3(0, 1, 10));
  EXPECT_EQ(ball->GetTransform().Position().z, 0.0f);
  Frames(2);
  EXPECT_FLOAT_EQ(ball->GetTransform().Position().z, 10.0f);
  EXPECT_EQ(entries.size(), 2u);
}

// Rigidbody::SetPosition places the body: nothing between the two places is entered, whatever
// the distance, but a place inside a trigger is an entry at the next step.
TEST_F(TriggerTest, BodySetPositionIsATeleportWithoutASweep) {
  struct Case {
    const char* name;
    float to;         // z of the new place; the gate stands at z = 5
    size_t entries;   // both sides count
  };
  const Case cases[] = {{"across the gate", 10.0f, 0u}, {"into the gate", 5.0f, 2u}, {"short hop across", 6.0f, 0u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine->NewEmptyScene();
    entries.clear();
    Gate("Gate", 5.0f, 0.2f);
    SceneObject* ball = SphereBody("Ball", Vec3(0, 1, 4), 0.1f);
    SceneObject* child = SphereBody("Child", Vec3(0, 1, 4), 0.1f);
    child->SetParent(ball);
    auto* body = ball->AddComponent<Rigidbody>();
    body->isKinematic = true;
    Frames(1);
    ASSERT_TRUE(entries.empty());
    body->SetPosition(Vec3(0, 1, c.to));
    Frames(2);
    EXPECT_EQ(entries.size(), c.entries * 2);  // the ball and its child collider
  }
}

TEST_F(TriggerTest, ChildColliderFollowsAMovingParentWithWorldScale) {
  Gate("Gate", 0.0f);
  SceneObject* carrier = Scene().CreateObject("Carrier");
  carrier->GetTransform().SetPosition(Vec3(0, 1, -10));
  carrier->GetTransform().SetLocalScale(Vec3(4));
  SceneObject* ball = Scene().CreateObject("Ball", carrier);
  ball->AddComponent<SphereCollider>()->SetRadius(0.25f);  // radius 1 in the world
  Probe(ball);
  Frames(1);
  carrier->GetTransform().SetPosition(Vec3(0, 1, -1.2f));  // 0.95 from the gate's face
  Frames(2);
  EXPECT_EQ(entries.size(), 2u);
}

// Turning an object in place leaves a sphere about its origin where it is (the physics world
// ignores that turn), but swings a sphere set off its centre, and a move after such an ignored
// turn is still heard; a child of the turned object moves with it.
TEST_F(TriggerTest, TurnsInPlaceMoveOnlyTheShapesThatTurnWithTheirObject) {
  Gate("Gate", 0.0f);
  SceneObject* spinner = SphereBody("Spinner", Vec3(0, 1, -3), 0.5f);
  SceneObject* arm = SphereBody("Arm", Vec3(0, 1, -3), 0.5f);
  arm->GetComponent<SphereCollider>()->SetCenter(Vec3(2.5f, 0, 0));  // reaches z = 0 after a turn of 90
  SceneObject* holder = Scene().CreateObject("Holder");
  holder->GetTransform().SetPosition(Vec3(-8, 1, -3));
  SceneObject* held = SphereBody("Held", Vec3(-8, 1, -0.5f), 0.5f);  // 2.5 in front of the holder
  held->SetParent(holder, true);
  Frames(2);
  EXPECT_TRUE(entries.empty());

  spinner->GetTransform().Rotate(Vec3(0, 1, 0), 90, Space::World);
  arm->GetTransform().Rotate(Vec3(0, 1, 0), -90, Space::World);  // +x turns to +z
  holder->GetTransform().Rotate(Vec3(0, 1, 0), 90, Space::World);  // Held swings to x = -5.5
  Frames(2);
  EXPECT_THAT(entries, testing::UnorderedElementsAre("Gate <- Arm", "Arm <- Gate"));

  entries.clear();
  spinner->GetTransform().Rotate(Vec3(0, 1, 0), 45, Space::World);  // ignored: still stale
  spinner->GetTransform().SetPosition(Vec3(0, 1, -0.5f));  // a move must still be heard
  holder->GetTransform().Rotate(Vec3(0, 1, 0), 90, Space::World);  // Held back to z = -5.5
  holder->GetTransform().SetPosition(Vec3(0, 1, 2.5f));             // and with it into the gate
  Frames(2);
  EXPECT_THAT(entries, testing::UnorderedElementsAre("Gate <- Spinner", "Spinner <- Gate", "Gate <- Held", "Held <- Gate"));
}

TEST_F(TriggerTest, SceneDataNamesColliders) {
  Registry::Of<TriggerProbe>();
  WriteAsset("s.json", R"({"format":1,"name":"S","objects":[
    {"name":"Gate","transform":{"position":[0,0,0]},"components":[
      {"type":"BoxCollider","settings":{"isTrigger":true,"center":[0,0.5,0],"size":[4,2,0.5]}},
      {"type":"TriggerProbe"}]},
    {"name":"Runner","transform":{"position":[0,0,0.1]},"components":[
      {"type":"CapsuleCollider","settings":{"radius":0.4,"height":1.8,"direction":1}},
      {"type":"Rigidbody","settings":{"isKinematic":true,"constraints":126}}]}]})");
  ASSERT_TRUE(engine->LoadSceneNow(assets / "s.json"));
  auto* box = Scene().Find("/Gate")->GetComponent<BoxCollider>();
  EXPECT_TRUE(box->IsTrigger());
  EXPECT_EQ(box->Size(), Vec3(4, 2, 0.5f));
  EXPECT_EQ(Scene().Find("/Runner")->GetComponent<Rigidbody>()->constraints, kFreezeAll);
  Scene().Find("/Gate")->GetComponent<TriggerProbe>()->log = &entries;
  Frames(2);
  EXPECT_EQ(entries, (std::vector<std::string>{"Gate <- Runner"}));
}

}  // namespace
