#include <gtest/gtest.h>

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "tests/support/test_support.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

void ExpectVec(const Vec3& a, const Vec3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// A phone-sized screen of 540 x 960 pixels under a canvas made for 1080 x 1920.
class UiLayoutTest : public EngineTest {
 protected:
  UiLayoutTest() {
    engine->GetInput().SetScreenSize(540, 960);
    engine->NewEmptyScene();
    SceneObject* c = Ui("Canvas");
    canvas = c->AddComponent<Canvas>();
    canvas->referenceResolution = Vec2(1080, 1920);
    canvas->UpdateLayout(540, 960);
  }
  SceneObject* Ui(const char* name, SceneObject* parent = nullptr) {
    return Scene().CreateObject(name, parent, &Registry::Of<RectTransform>());
  }
  static RectTransform& R(SceneObject* o) { return static_cast<RectTransform&>(o->GetTransform()); }
  RectTransform& Root() { return R(&canvas->GetSceneObject()); }

  Canvas* canvas = nullptr;
};

TEST_F(UiLayoutTest, AScreenCanvasScalesToTheReferenceResolutionAndCoversTheScreen) {
  EXPECT_FLOAT_EQ(canvas->scaleFactor, 0.5f);
  EXPECT_EQ(Root().GetRect(), (Rect{-540, -960, 1080, 1920}));
  const auto corners = Root().GetWorldCorners();
  ExpectVec(corners[0], Vec3(0, 0, 0), "bottom-left on the screen's corner");
  ExpectVec(corners[2], Vec3(540, 960, 0), "top-right on the screen's corner");

  // Other screens: match width, height, or a blend in log space.
  struct Case {
    int w, h;
    float match, scale;
  };
  const Case cases[] = {{1080, 1920, 0, 1}, {1080, 1080, 0, 1}, {1080, 1080, 1, 0.5625f}, {1080, 1080, 0.5f, 0.75f},
                        {2160, 3840, 0.5f, 2}};
  for (const Case& c : cases) {
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ComputeScaleFactor(c.w, c.h), c.scale, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
  }
}

class CountingObserver : public TransformObserver {
 public:
  void TransformChanged(Transform&) override { ++count; }
  int count = 0;
};

// The root canvas is laid out when the screen, its settings or some element's parent changed,
// and left alone in frames where nothing did.
TEST_F(UiLayoutTest, TheRootCanvasIsLaidOutOnlyWhenSomethingChanged) {
  SceneObject* panel = Ui("Panel", &canvas->GetSceneObject());
  R(panel).SetLayout(Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));  // stretched over the canvas
  Frames(1);
  CountingObserver seen;
  R(panel).AddObserver(&seen);
  auto laidOutIn = [&](int frames) {
    seen.count = 0;
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      (void)R(panel).Position();  // fresh again, so the next change is heard
    }
    return seen.count;
  };
  EXPECT_EQ(laidOutIn(3), 0) << "nothing changed";
  // Objects made and destroyed, UI ones too, leave the others where they are.
  SceneObject* passing = Ui("Passing", &canvas->GetSceneObject());
  Scene().CreateObject("Prop");
  EXPECT_EQ(laidOutIn(1), 0) << "objects made";
  engine->Destroy(passing);
  EXPECT_EQ(laidOutIn(2), 0) << "an object destroyed";

  engine->GetInput().SetScreenSize(1080, 1080);
  EXPECT_GT(laidOutIn(1), 0);
  ExpectVec(R(panel).GetWorldCorners()[2], Vec3(1080, 1080, 0), "the panel covers the new screen");
  EXPECT_EQ(laidOutIn(2), 0);

  canvas->matchWidthOrHeight = 1;
  EXPECT_GT(laidOutIn(1), 0);
  EXPECT_NEAR(canvas->scaleFactor, 0.5625f, 1e-5f);
  ExpectVec(R(panel).GetWorldCorners()[2], Vec3(1080, 1080, 0), "still covering the screen");

  // An element put under the canvas without keeping its world place is laid out by its anchors.
  SceneObject* badge = Ui("Badge");
  R(badge).SetLayout(Vec2(1), Vec2(1), Vec2(1), Vec2(0), Vec2(100, 100));
  badge->SetParent(&canvas->GetSceneObject(), false);
  Frames(1);
  ExpectVec(R(badge).GetWorldCorners()[2], Vec3(1080, 1080, 0), "the badge sits in the top-right corner");
  R(panel).RemoveObserver(&seen);
}

TEST_F(UiLayoutTest, AnchorsPivotAndSizeDeltaPlaceNestedRectangles) {
  // A panel stretched over the canvas with a 10 / 20 unit margin.
  SceneObject* panel = Ui("Panel", &canvas->GetSceneObject());
  R(panel).SetLayout(Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(-20, -40));
  EXPECT_EQ(R(panel).GetRect(), (Rect{-530, -940, 1060, 1880}));

  // A button pinned to the panel's top-right corner by its own top-right corner.
  SceneObject* corner = Ui("Corner", panel);
  R(corner).SetLayout(Vec2(1), Vec2(1), Vec2(1), Vec2(0), Vec2(100, 50));
  ExpectVec(R(corner).GetWorldCorners()[2], R(panel).GetWorldCorners()[2], "corners meet");
  ExpectVec(R(corner).GetWorldCorners()[2], Vec3(535, 950, 0), "in pixels");

  // Bottom-left anchor, pivot at the lower-left, offset (10, 20) units: half of that in pixels.
  SceneObject* label = Ui("Label", panel);
  R(label).SetLayout(Vec2(0), Vec2(0), Vec2(0), Vec2(10, 20), Vec2(100, 50));
  EXPECT_EQ(R(label).GetRect(), (Rect{0, 0, 100, 50}));
  ExpectVec(R(label).GetWorldCorners()[0], Vec3(5 + 5, 10 + 10, 0), "margin plus offset");

  // A child stretched over the panel, asked for its rectangle before and after each change.
  SceneObject* fill = Ui("Fill", panel);
  R(fill).SetLayout(Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
  EXPECT_EQ(R(fill).GetRect(), (Rect{-530, -940, 1060, 1880}));

  // Resizing the panel moves what hangs on its corners; anchored positions stay.
  R(panel).SetSizeDelta(Vec2(-120, -40));
  ExpectVec(R(corner).GetWorldCorners()[2], Vec3(510, 950, 0), "follows the corner");
  EXPECT_EQ(R(corner).AnchoredPosition(), Vec2(0));
  EXPECT_EQ(R(fill).GetRect(), (Rect{-480, -940, 960, 1880}));

  // Under another parent the stretched child takes that parent's size.
  fill->SetParent(corner, false);
  EXPECT_EQ(R(fill).GetRect(), (Rect{-50, -25, 100, 50}));
}

TEST_F(UiLayoutTest, DirectMovesWriteTheAnchoredPositionBack) {
  SceneObject* icon = Ui("Icon", &canvas->GetSceneObject());
  R(icon).SetLayout(Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(50, 50));
  R(icon).SetPosition(Vec3(270 + 50, 480 - 25, 0));  // pixels: canvas units are twice as many
  EXPECT_NEAR(R(icon).AnchoredPosition().x, 100, 1e-3f);
  EXPECT_NEAR(R(icon).AnchoredPosition().y, -50, 1e-3f);
  // A layout pass keeps it where it was put.
  canvas->UpdateLayout(540, 960);
  ExpectVec(R(icon).Position(), Vec3(320, 455, 0), "stays");
}

TEST_F(UiLayoutTest, ScreenPointsConvertToLocalPoints) {
  SceneObject* box = Ui("Box", &canvas->GetSceneObject());
  R(box).SetLayout(Vec2(0), Vec2(0), Vec2(0), Vec2(100, 200), Vec2(200, 100));
  // The box covers pixels (50, 100) to (150, 150).
  struct Case {
    Vec2 screen;
    Vec2 local;
    bool inside;
  };
  const Case cases[] = {{{50, 100}, {0, 0}, true}, {{150, 150}, {200, 100}, true}, {{100, 125}, {100, 50}, true},
                        {{49, 100}, {-2, 0}, false}, {{100, 151}, {100, 102}, false}};
  for (const Case& c : cases) {
    Vec2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(R(box), c.screen, nullptr, local));
    EXPECT_NEAR(local.x, c.local.x, 1e-3f);
    EXPECT_NEAR(local.y, c.local.y, 1e-3f);
    EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(R(box), c.screen, nullptr), c.inside)
        << c.screen.x << "," << c.screen.y;
  }
}

TEST_F(UiLayoutTest, SceneDataLaysOutCanvasesWhenTheyWake) {
  WriteAsset("ui.json", R"({"format":1,"name":"Ui","objects":[
    {"name":"Canvas","transform":{"type":"RectTransform"},
     "components":[{"type":"Canvas","settings":{"referenceResolution":[1080,1920],"sortingOrder":2}}],
     "children":[{"name":"Bar","transform":{"type":"RectTransform","anchorMin":[0,1],"anchorMax":[1,1],
                  "pivot":[0.5,1],"anchoredPosition":[0,-100],"sizeDelta":[0,80]},
                  "components":[{"type":"Image","settings":{"fillAmount":3,"color":"#ff0000"}}]}]}]})");
  ASSERT_TRUE(engine->LoadSceneNow(assets / "ui.json"));
  RectTransform& bar = R(Scene().Find("/Canvas/Bar"));
  EXPECT_EQ(bar.GetRect(), (Rect{-540, -80, 1080, 80}));
  ExpectVec(bar.GetWorldCorners()[1], Vec3(0, 960 - 50, 0), "top-left, 100 units below the top");
  EXPECT_FLOAT_EQ(Scene().FindFirst<Image>()->FillAmount(), 1.0f);
}

}  // namespace
