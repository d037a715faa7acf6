// Rigid bodies: gravity, forces, constraints, kinematic moves and the simple solid response.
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

class BodyTest : public EngineTest {
 protected:
  BodyTest() { engine->NewEmptyScene(); }
  Rigidbody* Body(const Vec3& at) {
    SceneObject* o = Scene().CreateObject("Body");
    o->GetTransform().SetPosition(at);
    return o->AddComponent<Rigidbody>();
  }
  // Whole physics steps: frames of exactly one fixed step.
  void Steps(int n) { Frames(n, engine->GetTime().fixedDeltaTime); }
};

TEST_F(BodyTest, GravityAcceleratesAFreeBody) {
  Rigidbody* b = Body(Vec3(0, 100, 0));
  Steps(50);  // one second
  // Fifty steps of 0.02 s at 9.81 give the full second's speed. The distance, about 4.9 by the
  // exact formula and 5.0 when each step moves with its updated speed, gets wider bounds.
  EXPECT_NEAR(b->velocity.y, -9.81f, 1e-3f);
  EXPECT_LT(b->Position().y, 100 - 4.5f);
  EXPECT_GT(b->Position().y, 100 - 5.5f);
}

TEST_F(BodyTest, ForceModes) {
  struct Case {
    ForceMode mode;
    // With steps of 0.02 s: Force gives 10 * 0.02 / 2 = 0.1, Acceleration leaves out the mass for
    // 0.2, Impulse leaves out the time for 10 / 2 = 5, and VelocityChange leaves out both for 10.
    float wantSpeed;  // after one step, force (10, 0, 0) on mass 2
  };
  const Case cases[] = {{ForceMode::Force, 0.1f},
                        {ForceMode::Acceleration, 0.2f},
                        {ForceMode::Impulse, 5.0f},
                        {ForceMode::VelocityChange, 10.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Bodies of earlier cases stay in the scene at the same spot, but have no colliders to push
    // each other with.
    Rigidbody* b = Body(Vec3(0));
    b->mass = 2;
    b->useGravity = false;
    b->AddForce(Vec3(10, 0, 0), c.mode);
    Steps(1);
    EXPECT_NEAR(b->velocity.x, c.wantSpeed, 1e-5f);
  }
}

TEST_F(BodyTest, VelocityChangeIsImmediateAndIgnoresMass) {
  Rigidbody* b = Body(Vec3(0));
  b->mass = 50;
  b->AddForce(Vec3(0, 5, 0), ForceMode::VelocityChange);
  // No step has run, so the change must come from AddForce itself.
  EXPECT_EQ(b->velocity, Vec3(0, 5, 0));
}

TEST_F(BodyTest, ConstraintsFreezeAxes) {
  struct Case {
    const char* name;
    int constraints;
    // x is the lasting speed, but y is what gravity adds in one step, -9.81 * 0.02 = -0.196, so
    // the check below multiplies it by the ten steps.
    Vec3 wantVelocity;
    bool rotates;
  };
  const Case cases[] = {
      {"none", kConstraintsNone, {3, -0.196f, 0}, true},
      {"position y", kFreezePositionY, {3, 0, 0}, true},
      {"position", kFreezePosition, {0, 0, 0}, true},
      {"rotation", kFreezeRotation, {3, -0.196f, 0}, false},
      {"all", kFreezeAll, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rigidbody* b = Body(Vec3(0, 10, 0));
    b->constraints = c.constraints;
    b->AddForce(Vec3(3, 0, 0), ForceMode::VelocityChange);
    b->angularVelocity = Vec3(0, 1, 0);
    // Without drag, 1 radian per second over 0.2 s turns the body by 0.2 radians.
    b->angularDrag = 0;
    Steps(10);
    EXPECT_NEAR(b->velocity.x, c.wantVelocity.x, 1e-3f);
    EXPECT_NEAR(b->velocity.y, c.wantVelocity.y * 10, 1e-2f);
    const Vec3 p = b->Position();
    EXPECT_NEAR(p.x, c.wantVelocity.x * 0.2f, 1e-3f);
    // Compared exactly on purpose: a frozen y must not drift at all, and a free one must have
    // moved.
    EXPECT_EQ(p.y == 10.0f, c.wantVelocity.y == 0);
    const float turned = glm::angle(b->Rotation());
    if (c.rotates)
      EXPECT_NEAR(turned, 0.2f, 1e-3f);
    else
      EXPECT_NEAR(turned, 0.0f, 1e-6f);
  }
}

TEST_F(BodyTest, KinematicBodiesIgnoreGravityAndForcesButTakeMoves) {
  Rigidbody* b = Body(Vec3(0, 1, 0));
  b->isKinematic = true;
  b->AddForce(Vec3(0, 100, 0), ForceMode::VelocityChange);
  b->MovePosition(Vec3(2, 1, 0));
  b->MoveRotation(EulerToQuat(Vec3(0, 90, 0)));
  Steps(1);
  EXPECT_EQ(b->velocity, Vec3(0));
  EXPECT_EQ(b->Position(), Vec3(2, 1, 0));
  EXPECT_NEAR(b->GetTransform().EulerAngles().y, 90.0f, 1e-3f);
  // The requested move is reached once and then held, with neither gravity nor a repeated move
  // shifting the body.
  Steps(20);
  EXPECT_EQ(b->Position(), Vec3(2, 1, 0));
}

TEST_F(BodyTest, DynamicSphereComesToRestOnTheGround) {
  SceneObject* ground = Scene().CreateObject("Ground");
  // The box is 1 high, so its top lies at y = 0 and the sphere should rest with its centre at 0.5.
  ground->GetTransform().SetPosition(Vec3(0, -0.5f, 0));
  ground->AddComponent<BoxCollider>()->SetSize(Vec3(10, 1, 10));
  Rigidbody* b = Body(Vec3(0, 3, 0));
  b->GetSceneObject().AddComponent<SphereCollider>();
  Steps(150);
  EXPECT_NEAR(b->Position().y, 0.5f, 0.02f);
  // Gravity adds about 0.196 in one step, so the tolerance allows for a step's worth of speed at
  // rest.
  EXPECT_NEAR(b->velocity.y, 0.0f, 0.25f);
}

TEST_F(BodyTest, DisabledBodyStandsStill) {
  Rigidbody* b = Body(Vec3(0, 5, 0));
  b->SetEnabled(false);
  Steps(10);
  EXPECT_EQ(b->Position(), Vec3(0, 5, 0));
}

}  // namespace
