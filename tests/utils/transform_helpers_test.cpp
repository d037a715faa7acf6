/*
 * Runs the transform, child, component, list and look-at helpers on real scene objects and
 * compares the results with values worked out by hand. Each test gets a new fixture and with it an
 * empty scene, so objects and layers do not carry over between tests. Make builds the small
 * hierarchies, with positions given in world space, and Marker is the component that the lookup
 * tests add and count. Within one test the steps build on each other, so moving or removing one
 * changes what the later checks should expect.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene_object.h"
#include "engine/transform.h"
#include "tests/support/test_support.h"
#include "utils/extension_methods.h"
#include "utils/list_extension_methods.h"
#include "utils/look_at_my_target.h"
#include "utils/scene_object_extension_methods.h"
#include "utils/scene_object_utils.h"

using utils::ComponentExtensionMethods;
using utils::ExtensionMethods;
using utils::ListExtensionMethods;
using utils::LookAtMyTarget;
using utils::SceneObjectExtensionMethods;
using utils::SceneObjectUtils;

using engine::SceneObject;
using engine::Vec3;
using testing_support::EngineTest;

namespace {

using testing_support::ExpectNear;

// A component with nothing but an id, which lets a test tell several instances apart and check the
// order they are found in.
class Marker : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "UtilsTestMarker";
  int id = 0;
};

class TransformHelpersTest : public EngineTest {
 protected:
  TransformHelpersTest() { engine->NewEmptyScene(); }
  // The parent is set first and pos is a world position, so a child's local position follows from
  // its parent. Child at (11, 1, 1) under a parent at (10, 0, 0) with scale 2 has local position
  // (0.5, 0.5, 0.5).
  SceneObject* Make(const char* name, SceneObject* parent = nullptr, Vec3 pos = Vec3(0)) {
    SceneObject* o = Scene().CreateObject(name, parent);
    o->GetTransform().SetPosition(pos);
    return o;
  }
};

TEST_F(TransformHelpersTest, SingleAxisSettersWorkInTheirOwnSpace) {
  SceneObject* parent = Make("Parent", nullptr, Vec3(10, 0, 0));
  parent->GetTransform().SetLocalScale(Vec3(2));
  SceneObject* child = Make("Child", parent, Vec3(11, 1, 1));
  auto& t = child->GetTransform();
  // Adds in world space: x goes from 11 to 12. Adding 1 to the local x would give 13 under the
  // parent's scale of 2.
  ExtensionMethods::AddX(t, 1);
  ExpectNear(t.Position(), Vec3(12, 1, 1));
  ExtensionMethods::SetPositionY(t, 5);
  ExpectNear(t.Position(), Vec3(12, 5, 1));
  ExtensionMethods::SetLocalPositionZ(t, 3);
  ExpectNear(t.Position(), Vec3(12, 5, 6));  // local z 3 under a parent scale of 2
  ExtensionMethods::SetScaleX(t, 4);
  EXPECT_EQ(t.LocalScale(), Vec3(4, 1, 1));
  ExtensionMethods::SetEulerAnglesY(t, 90);
  ExpectNear(t.EulerAngles(), Vec3(0, 90, 0));
  ExtensionMethods::SetEulerAnglesX(t, 30);
  ExpectNear(t.EulerAngles(), Vec3(30, 90, 0));

  // Reset returns the transform it was given, so calls can be chained. It clears the world
  // position, since a local zero would leave the child at the parent's (10, 0, 0), while the scale
  // it sets to 1 is the local one.
  EXPECT_EQ(&ExtensionMethods::Reset(t), &t);
  ExpectNear(t.Position(), Vec3(0));
  EXPECT_EQ(t.LocalScale(), Vec3(1));
  ExpectNear(t.EulerAngles(), Vec3(0));
}

TEST_F(TransformHelpersTest, DistanceAndDirection) {
  auto& a = Make("A", nullptr, Vec3(1, 0, 0))->GetTransform();
  auto& b = Make("B", nullptr, Vec3(1, 0, 4))->GetTransform();
  EXPECT_FLOAT_EQ(ExtensionMethods::GetDistanceTo(a, b), 4);
  ExpectNear(ExtensionMethods::GetDirectionTo(a, b), Vec3(0, 0, 1));
  // The second overload takes a point. From (1, 0, 0) to (4, 4, 0) is (3, 4, 0) with length 5,
  // hence (0.6, 0.8, 0): the direction is normalized.
  ExpectNear(ExtensionMethods::GetDirectionTo(a, Vec3(4, 4, 0)), Vec3(0.6f, 0.8f, 0));
}

// The bool argument chooses between direct children (false) and all descendants (true). Positions
// are reset in world space: a local zero would leave A at the root's (5, 5, 5). The root's own
// position and layer never change.
TEST_F(TransformHelpersTest, ChildWalksGoDepthFirstAndLeaveTheRootAlone) {
  SceneObject* root = Make("Root", nullptr, Vec3(5, 5, 5));
  SceneObject* a = Make("A", root, Vec3(1, 1, 1));
  SceneObject* a1 = Make("A1", a, Vec3(2, 2, 2));
  SceneObject* b = Make("B", root, Vec3(3, 3, 3));
  ExtensionMethods::ResetChildPositions(root->GetTransform(), false);
  ExpectNear(a->GetTransform().Position(), Vec3(0));
  ExpectNear(b->GetTransform().Position(), Vec3(0));
  // A1 sat one unit from A on each axis, so moving A from (1, 1, 1) to the origin carries it from
  // (2, 2, 2) to (1, 1, 1).
  ExpectNear(a1->GetTransform().Position(), Vec3(1, 1, 1));  // moved with its parent only
  ExtensionMethods::ResetChildPositions(root->GetTransform(), true);
  ExpectNear(a1->GetTransform().Position(), Vec3(0));
  ExpectNear(root->GetTransform().Position(), Vec3(5, 5, 5));

  root->SetLayer(3);
  ExtensionMethods::SetChildLayersHelper(root->GetTransform(), 8, false);
  EXPECT_EQ(a->Layer(), 8);
  EXPECT_EQ(a1->Layer(), 0);
  ExtensionMethods::SetChildLayersHelper(root->GetTransform(), 9, true);
  EXPECT_EQ(a1->Layer(), 9);
  EXPECT_EQ(root->Layer(), 3);

  ExtensionMethods::SetChildLayers(root->GetTransform(), "UI", true);
  EXPECT_EQ(a1->Layer(), 5);
  // A name that matches no layer is logged as an error and leaves the layers as they were, here at
  // 5 from the UI call.
  ExtensionMethods::SetChildLayers(root->GetTransform(), "NoSuchLayer", true);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "NoSuchLayer"));
  EXPECT_EQ(a1->Layer(), 5);
}

// Moving or destroying a child changes the list being walked, so a walk over the live list could
// skip entries. The checks ask for all three children, in their old order.
TEST_F(TransformHelpersTest, ChildrenMoveAndDestroyFromASnapshot) {
  SceneObject* from = Make("From");
  SceneObject* to = Make("To", nullptr, Vec3(100, 0, 0));
  Make("C1", from, Vec3(1, 0, 0));
  Make("C2", from, Vec3(2, 0, 0));
  Make("C3", from, Vec3(3, 0, 0));
  SceneObjectExtensionMethods::MoveChildrens(*from, *to);
  ASSERT_EQ(from->ChildCount(), 0u);
  ASSERT_EQ(to->ChildCount(), 3u);
  EXPECT_EQ(to->Child(0)->Name(), "C1");
  EXPECT_EQ(to->Child(2)->Name(), "C3");
  // C2 keeps its world position although its new parent stands at x = 100.
  ExpectNear(to->Child(1)->GetTransform().Position(), Vec3(2, 0, 0));

  // The handle turns false once its object is destroyed, so it can be tested afterwards where a
  // raw pointer could not.
  engine::Handle<SceneObject> c1 = to->Child(0);
  SceneObjectExtensionMethods::DestroyChildrens(*to);
  EXPECT_TRUE(c1);  // destruction completes at the end of the frame
  Frames(1);
  EXPECT_FALSE(c1);
  EXPECT_EQ(to->ChildCount(), 0u);

  SceneObject* holder = Make("Holder");
  // The null entry is skipped, so three entries give two children and to becomes Child(1).
  ExtensionMethods::AddChildren(holder->GetTransform(), std::vector<SceneObject*>{from, nullptr, to});
  ASSERT_EQ(holder->ChildCount(), 2u);
  ExpectNear(holder->Child(1)->GetTransform().Position(), Vec3(100, 0, 0));
}

TEST_F(TransformHelpersTest, ComponentHelpersAddOnlyWhenMissing) {
  SceneObject* o = Make("O");
  EXPECT_FALSE(SceneObjectExtensionMethods::HasComponent<Marker>(*o));
  Marker* m = SceneObjectExtensionMethods::GetOrAddComponent<Marker>(*o);
  EXPECT_EQ(SceneObjectExtensionMethods::GetOrAddComponent<Marker>(*o), m);
  EXPECT_TRUE(ComponentExtensionMethods::HasComponent<Marker>(o->GetTransform()));
  // AddComponent adds without looking, so o now holds two Markers. GetOrAddComponent, called
  // through the second, still returns the first one on the object.
  Marker* second = ComponentExtensionMethods::AddComponent<Marker>(*m);
  EXPECT_NE(second, m);
  EXPECT_EQ(ComponentExtensionMethods::GetOrAddComponent<Marker>(*second), m);
}

// The loop gives R2 id 1, R1a 2, OffChild 3, R1 4 and Off 5; R1 then gets a second Marker, 6.
// Switching Off off also removes its child from the result. Scene order visits R1 (4, 6), R1a (2)
// and R2 (1), whatever the order of adding.
TEST_F(TransformHelpersTest, FindListsActiveComponentsInSceneOrder) {
  SceneObject* r1 = Make("R1");
  SceneObject* r1a = Make("R1a", r1);
  SceneObject* off = Make("Off", r1);
  SceneObject* offChild = Make("OffChild", off);
  SceneObject* r2 = Make("R2");
  int id = 0;
  for (SceneObject* o : {r2, r1a, offChild, r1, off}) o->AddComponent<Marker>()->id = ++id;
  r1->AddComponent<Marker>()->id = 6;
  off->SetActive(false);
  std::vector<int> ids;
  for (Marker* m : SceneObjectUtils::Find<Marker>()) ids.push_back(m->id);
  EXPECT_EQ(ids, (std::vector<int>{4, 6, 2, 1}));
}

// Distances from the origin are 9, 3, 1 and 3. The two at 3 keep their input order, which the
// second call confirms by passing them the other way round.
TEST_F(TransformHelpersTest, SortByDistanceIsStable) {
  SceneObject* far = Make("Far", nullptr, Vec3(0, 0, 9));
  SceneObject* tieA = Make("TieA", nullptr, Vec3(3, 0, 0));
  SceneObject* near = Make("Near", nullptr, Vec3(1, 0, 0));
  SceneObject* tieB = Make("TieB", nullptr, Vec3(0, -3, 0));
  const auto sorted = ListExtensionMethods::SortByDistance({far, tieA, near, tieB}, Vec3(0));
  EXPECT_EQ(sorted, (std::vector<SceneObject*>{near, tieA, tieB, far}));
  const auto reversed = ListExtensionMethods::SortByDistance({tieB, tieA}, Vec3(0));
  EXPECT_EQ(reversed, (std::vector<SceneObject*>{tieB, tieA}));
}

// The looker starts facing +z and the target on +x is a 90 degree turn away, so t = 0.5 gives 45.
// The last call aims back at +z with t below 0 and must leave it facing +x.
TEST_F(TransformHelpersTest, LookAtThisTurnsPartWayAndClampsT) {
  auto& t = Make("Looker")->GetTransform();
  LookAtMyTarget::LookAtThis(t, Vec3(10, 0, 0), 0.5f);
  ExpectNear(t.EulerAngles(), Vec3(0, 45, 0), 1e-3f);
  LookAtMyTarget::LookAtThis(t, Vec3(10, 0, 0), 7.0f);  // t clamped to 1: all the way
  ExpectNear(t.Forward(), Vec3(1, 0, 0));
  LookAtMyTarget::LookAtThis(t, Vec3(0, 0, 10), -1.0f);  // clamped to 0: no turn
  ExpectNear(t.Forward(), Vec3(1, 0, 0));
}

}  // namespace
