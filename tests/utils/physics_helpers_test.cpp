/*
 * Tests the ground checks for capsules and spheres and the velocity, constraint and rotation
 * helpers for rigid bodies. Each test starts from an empty scene and places its objects through
 * Make. Ground checks and velocity changes are read straight after the call, with no frame run.
 * Rotate takes effect only at a physics step, so its tests run frames before they look at the
 * body.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "tests/support/test_support.h"
#include "utils/collider_extension_methods.h"
#include "utils/rigidbody_extension_methods.h"

using utils::ColliderExtensionMethods;
using utils::RigidbodyExtensionMethods;

using engine::Vec3;
using testing_support::EngineTest;

namespace {

using testing_support::ExpectNear;

class PhysicsHelpersTest : public EngineTest {
 protected:
  PhysicsHelpersTest() { engine->NewEmptyScene(); }
  engine::SceneObject* Make(const char* name, Vec3 at, Vec3 euler = Vec3(0)) {
    engine::SceneObject* o = Scene().CreateObject(name);
    o->GetTransform().SetPosition(at);
    o->GetTransform().SetEulerAngles(euler);
    return o;
  }
  // A wide, 1-unit-thick floor whose top face is at y = 0, tilted about z.
  void Floor(float tiltDegrees) {
    auto* box = Make("Floor", Vec3(0), Vec3(0, 0, tiltDegrees))->AddComponent<engine::BoxCollider>();
    box->SetSize(Vec3(40, 1, 40));
    // Half the thickness down, so the top face passes through the object's origin. A tilt then
    // turns about that point, and the surface stays at y = 0 under a capsule standing at x = 0.
    box->SetCenter(Vec3(0, -0.5f, 0));
  }
  // bottomY is the height of the capsule's lowest point. A height below twice the radius counts as
  // a sphere: radius 0.5 and height 0.2 put the centre 0.5 above the bottom, not 0.1.
  engine::CapsuleCollider* Capsule(float bottomY, float radius = 0.5f, float height = 2) {
    auto* c = Make("Capsule", Vec3(0, bottomY + std::max(height, 2 * radius) / 2, 0))
                  ->AddComponent<engine::CapsuleCollider>();
    c->SetRadius(radius);
    c->SetHeight(height);
    return c;
  }
};

TEST_F(PhysicsHelpersTest, CapsuleGroundTest) {
  Floor(0);
  // Each Capsule call adds another object at x = 0, and the earlier ones stay in the scene.
  EXPECT_TRUE(ColliderExtensionMethods::IsGrounded(*Capsule(0.005f)));   // a gap below 0.01
  EXPECT_TRUE(ColliderExtensionMethods::IsGrounded(*Capsule(0.0f)));
  EXPECT_FALSE(ColliderExtensionMethods::IsGrounded(*Capsule(0.05f)));   // hovering
  EXPECT_FALSE(ColliderExtensionMethods::IsGrounded(*Capsule(3.0f)));    // beyond the ray
  // Height below twice the radius: the bottom is taken a radius below the centre.
  EXPECT_TRUE(ColliderExtensionMethods::IsGrounded(*Capsule(0.005f, 0.5f, 0.2f)));
  EXPECT_FALSE(ColliderExtensionMethods::IsGrounded(*Capsule(0.05f, 0.5f, 0.2f)));
}

TEST_F(PhysicsHelpersTest, SlopesAtAndBeyondTheLimitAreNotGround) {
  Floor(50);
  // Standing where the slope passes just below the capsule's bottom point.
  auto* c = Capsule(0.005f);
  // The default limit refuses 50 degrees, while the 30 degrees of the next test pass under it.
  EXPECT_FALSE(ColliderExtensionMethods::IsGrounded(*c));
  EXPECT_TRUE(ColliderExtensionMethods::IsGrounded(*c, 60));  // a steeper limit accepts it
}

// A sphere of radius 0.5 resting on a 30 degree slope has its lowest point 0.5 / cos 30 - 0.5,
// about 0.077, above the surface straight below. So the gap of 0.05 that fails on flat ground
// passes here, and 0.2 is still too far.
TEST_F(PhysicsHelpersTest, GentleSlopeAllowsTheLongerDistanceOfItsAngle) {
  Floor(30);
  // On a 30 degree slope the ray meets the surface a little further down than on flat ground.
  EXPECT_TRUE(ColliderExtensionMethods::IsGrounded(*Capsule(0.05f)));
  EXPECT_FALSE(ColliderExtensionMethods::IsGrounded(*Capsule(0.2f)));
}

TEST_F(PhysicsHelpersTest, SphereGroundTestFollowsTheScale) {
  Floor(0);
  engine::SceneObject* o = Make("Ball", Vec3(0, 1.005f, 0));
  o->GetTransform().SetLocalScale(Vec3(2));
  auto* s = o->AddComponent<engine::SphereCollider>();
  s->SetRadius(0.5f);  // world radius 1: bottom 0.005 above the floor
  EXPECT_TRUE(ColliderExtensionMethods::IsGrounded(*s));
  // Raises the gap to 0.05. The check must use the new position although no frame has run since
  // the move.
  o->GetTransform().SetPosition(Vec3(0, 1.05f, 0));
  EXPECT_FALSE(ColliderExtensionMethods::IsGrounded(*s));
}

TEST_F(PhysicsHelpersTest, VelocityHelpers) {
  auto* rb = Make("Body", Vec3(0, 10, 0))->AddComponent<engine::Rigidbody>();
  rb->useGravity = false;
  rb->velocity = Vec3(3, 0, 4);
  // The new velocity is the old speed times the given direction: (3, 0, 4) has length 5, which
  // gives (0, 5, 0).
  RigidbodyExtensionMethods::ChangeDirection(*rb, Vec3(0, 1, 0));
  ExpectNear(rb->velocity, Vec3(0, 5, 0));
  // The direction's own length counts too: speed 5 times length 2 gives 10.
  RigidbodyExtensionMethods::ChangeDirection(*rb, Vec3(0, 0, 2));  // not normalised
  ExpectNear(rb->velocity, Vec3(0, 0, 10));
  // A body at rest has no speed to redirect and must stay at rest.
  rb->velocity = Vec3(0);
  RigidbodyExtensionMethods::ChangeDirection(*rb, Vec3(1, 0, 0));
  ExpectNear(rb->velocity, Vec3(0));

  // Two very different masses must give the same jump speed of 5 along the body's own up axis.
  for (float mass : {1.0f, 40.0f}) {
    rb->mass = mass;
    // Cleared on each pass, so that the second jump is not measured on top of the first.
    rb->velocity = Vec3(0);
    rb->GetTransform().SetEulerAngles(Vec3(0, 0, 90));  // up points along -x
    RigidbodyExtensionMethods::Jump(*rb);
    ExpectNear(rb->velocity, Vec3(-5, 0, 0));
  }
}

TEST_F(PhysicsHelpersTest, FreezesReplaceTheWholeMask) {
  auto* rb = Make("Body", Vec3(0))->AddComponent<engine::Rigidbody>();
  // Starts with one position and one rotation bit, so a call that merely added its bits would keep
  // the foreign one and fail.
  rb->constraints = engine::kFreezePositionX | engine::kFreezeRotationZ;
  RigidbodyExtensionMethods::FreezePosition(*rb);
  EXPECT_EQ(rb->constraints, 14);
  RigidbodyExtensionMethods::FreezeRotation(*rb);
  // Without the 14 of the call before: 14 + 112 = 126 appears only after FreezeAll.
  EXPECT_EQ(rb->constraints, 112);
  RigidbodyExtensionMethods::FreezeAll(*rb);
  EXPECT_EQ(rb->constraints, 126);
}

TEST_F(PhysicsHelpersTest, RotateTurnsAboutTheAxesItNamesAtTheNextPhysicsStep) {
  struct Case {
    engine::Space space;
    Vec3 wantUp;
  };
  // A body turned 90 degrees about y, turned 90 degrees more about x: its own x is world -z,
  // which tips its up toward world +x; world x tips it toward +z.
  for (const Case& c : {Case{engine::Space::Self, Vec3(1, 0, 0)}, Case{engine::Space::World, Vec3(0, 0, 1)}}) {
    SCOPED_TRACE(c.space == engine::Space::Self ? "self" : "world");
    // Each pass gets a fresh scene, so the body of the pass before cannot take part.
    engine->NewEmptyScene();
    auto* rb = Make("Body", Vec3(0), Vec3(0, 90, 0))->AddComponent<engine::Rigidbody>();
    // Kinematic, so gravity does not act on it and the requested turn is all that moves it.
    rb->isKinematic = true;
    RigidbodyExtensionMethods::Rotate(*rb, Vec3(1, 0, 0), 90, c.space);
    ExpectNear(rb->GetTransform().Up(), Vec3(0, 1, 0));  // applied at the next physics step
    Frames(2, 0.02f);
    ExpectNear(rb->GetTransform().Up(), c.wantUp, 1e-3f);
  }
}

TEST_F(PhysicsHelpersTest, RotateAgreesWithTheTransformsOwnRotate) {
  // Turned about all three axes, so that mixing up the spaces or the order of the Euler angles
  // shows in the result.
  const Vec3 start(20, 90, 10);
  const Vec3 euler(30, -45, 60);
  const Vec3 axis(1, 2, -1);
  for (engine::Space space : {engine::Space::Self, engine::Space::World}) {
    SCOPED_TRACE(space == engine::Space::Self ? "self" : "world");
    // The three forms are Euler angles as a vector, the same angles as three numbers, and an axis
    // with an angle. The first two must match the same Transform::Rotate call.
    for (int form = 0; form < 3; ++form) {
      SCOPED_TRACE(form);
      engine->NewEmptyScene();
      // Gets the same start rotation and is turned directly through its transform, which gives the
      // expected result without physics. It stands 5 units away from the body.
      engine::Transform& reference = Make("Reference", Vec3(5, 0, 0), start)->GetTransform();
      auto* rb = Make("Body", Vec3(0), start)->AddComponent<engine::Rigidbody>();
      rb->isKinematic = true;
      if (form == 0) {
        RigidbodyExtensionMethods::Rotate(*rb, euler, space);
        reference.Rotate(euler, space);
      } else if (form == 1) {
        RigidbodyExtensionMethods::Rotate(*rb, euler.x, euler.y, euler.z, space);
        reference.Rotate(euler, space);
      } else {
        RigidbodyExtensionMethods::Rotate(*rb, axis, 75, space);
        reference.Rotate(axis, 75, space);
      }
      Frames(2, 0.02f);
      // Forward and up together fix the whole orientation; one alone would miss a turn about
      // itself.
      ExpectNear(rb->GetTransform().Forward(), reference.Forward(), 1e-3f);
      ExpectNear(rb->GetTransform().Up(), reference.Up(), 1e-3f);
    }
  }
}

TEST_F(PhysicsHelpersTest, RotateAboutAZeroAxisLeavesTheBodyAsItIs) {
  auto* rb = Make("Body", Vec3(0), Vec3(0, 90, 0))->AddComponent<engine::Rigidbody>();
  rb->isKinematic = true;
  // A zero axis has no direction, and dividing it by its length would give NaN. The body must keep
  // its 90 degrees about y, which point its forward along +x.
  RigidbodyExtensionMethods::Rotate(*rb, Vec3(0), 90);
  Frames(2, 0.02f);
  ExpectNear(rb->GetTransform().Forward(), Vec3(1, 0, 0));
  EXPECT_FALSE(std::isnan(rb->GetTransform().Up().x));
}

}  // namespace
