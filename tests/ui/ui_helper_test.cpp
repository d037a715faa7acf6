/*
 * Checks which images UiHelper reports under the pointer, and in what order. The fixture lays two
 * overlapping images on a 1080 x 1920 screen; a test moves the pointer, runs a frame and then
 * queries. RaycastMouse refills one shared list, so a reference kept from an earlier call shows
 * the newest hits.
 */
#include <gtest/gtest.h>

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/test_support.h"
#include "ui/ui_helper.h"

using ui::UiHelper;

using engine::Vec2;
using testing_support::EngineTest;

namespace {

class UiHelperTest : public EngineTest {
 protected:
  UiHelperTest() {
    engine->NewEmptyScene();
    engine->GetInput().SetScreenSize(1080, 1920);
    const auto* rectType = &engine::Registry::Of<engine::RectTransform>();
    engine::SceneObject* canvas = Scene().CreateObject("Canvas", nullptr, rectType);
    canvas->AddComponent<engine::Canvas>();
    // A 200 x 200 image in the middle of the screen, a smaller one over its left half.
    back = AddImage(canvas, "Back", Vec2(0), Vec2(200, 200));
    // Created after Back under the same parent, so it lies on top. It spans x 440 to 540 on
    // screen, while Back spans 440 to 640.
    front = AddImage(canvas, "Front", Vec2(-50, 0), Vec2(100, 100));
    Frames(1);
  }
  engine::Image* AddImage(engine::SceneObject* parent, const char* name, Vec2 pos, Vec2 size) {
    engine::SceneObject* o = Scene().CreateObject(name, parent, &engine::Registry::Of<engine::RectTransform>());
    // The cast holds only because the object was created with RectTransform as its transform type.
    static_cast<engine::RectTransform&>(o->GetTransform())
        .SetLayout(Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), pos, size);
    return o->AddComponent<engine::Image>();
  }
  void PointAt(Vec2 p) {
    // The move is only queued; the frame makes it the current pointer position that the queries
    // use.
    engine->GetInput().QueuePointerMove(p);
    Frames(1);
  }
  engine::Image* back = nullptr;
  engine::Image* front = nullptr;
};

TEST_F(UiHelperTest, HitsAreListedTopmostFirstInOneSharedList) {
  PointAt(Vec2(520, 960));
  const auto& hits = UiHelper::RaycastMouse();
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject.Get(), &front->GetSceneObject());
  EXPECT_EQ(hits[1].gameObject.Get(), &back->GetSceneObject());
  EXPECT_TRUE(UiHelper::IsOnUi());

  PointAt(Vec2(620, 960));  // the back image only
  const auto& again = UiHelper::RaycastMouse();
  EXPECT_EQ(&again, &hits);
  // Read through the first reference on purpose: the second query has cut the same list from two
  // hits to one.
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject.Get(), &back->GetSceneObject());
}

TEST_F(UiHelperTest, NothingUnderThePointerOrNoRaycastTarget) {
  PointAt(Vec2(100, 100));
  EXPECT_FALSE(UiHelper::IsOnUi());
  EXPECT_TRUE(UiHelper::RaycastMouse().empty());
  back->raycastTarget = false;
  front->raycastTarget = false;
  // x 540 is exactly Front's right edge, 490 + 50, so the last check below also needs the edge to
  // count as a hit.
  PointAt(Vec2(540, 960));
  EXPECT_FALSE(UiHelper::IsOnUi());
  // No frame follows, so the flag must be read at the time of the query.
  front->raycastTarget = true;
  EXPECT_TRUE(UiHelper::IsOnUi());
}

}  // namespace
