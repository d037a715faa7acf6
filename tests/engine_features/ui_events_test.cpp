/*
 * Feeds simulated pointer and key input to the engine and checks how the UI hit test, buttons and
 * the on-screen joystick respond. The input helpers queue an event and then run one frame, so a
 * check placed after a helper sees the event already handled. Boxes and pointer positions are in
 * pixels, while layout sizes are in canvas units, two to a pixel. The joystick tests extend the
 * same fixture with a control of known radius, so that a drag in pixels gives a predictable stick
 * value.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/variable_joystick.h"
#include "engine/value_codec.h"
#include "tests/support/test_support.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Receives the calls wired into button event lists, so a test can count them. Ping takes no
// argument and Add takes one, which covers both shapes of wired call.
class Counter : public Component {
 public:
  static constexpr std::string_view TypeName = "Counter";
  static void Describe(ClassBuilder<Counter>& c) {
    // Scene data refers to the methods by the names given here. The order matters too: the
    // bad-list test expects the error to offer them as "(Ping, Add)".
    c.Method("Ping", &Counter::Ping);
    c.Method("Add", &Counter::Add);
  }
  int pings = 0;
  int total = 0;
  void Ping() { ++pings; }
  void Add(int amount) { total += amount; }
};

// A 540 x 960 screen, a canvas for 1080 x 1920 (half a pixel per unit).
class UiEventsTest : public EngineTest {
 protected:
  UiEventsTest() {
    // Called for its effect alone, as the result is dropped. The JSON scenes below name Counter
    // only as a string.
    Registry::Of<Counter>();
    engine->GetInput().SetScreenSize(540, 960);
  }
  // Points canvas at the new scene's canvas. Object pointers taken from an earlier scene must not
  // be used after this call.
  void NewCanvasScene() {
    engine->NewEmptyScene();
    canvas = MakeCanvas("Canvas", 0);
  }
  Canvas* MakeCanvas(const char* name, int sortingOrder) {
    // The null parent makes each canvas a root object, which the raycast test needs when it
    // reorders the roots.
    SceneObject* o = Scene().CreateObject(name, nullptr, &Registry::Of<RectTransform>());
    auto* c = o->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
  }
  // A box in pixels (x0, y0, width, height) with an image.
  SceneObject* Box(const char* name, SceneObject* parent, Rect pixels) {
    SceneObject* o = Scene().CreateObject(name, parent, &Registry::Of<RectTransform>());
    auto& r = static_cast<RectTransform&>(o->GetTransform());
    // Anchors and pivot all sit at the lower-left, so a box grows up and to the right from its
    // position. The size is doubled to turn pixels into units: 200 pixels become 400 units.
    r.SetLayout(Vec2(0), Vec2(0), Vec2(0), Vec2(0), pixels.Size() * 2.0f);
    // This is a world position, so a nested box is also given in screen pixels, not relative to
    // its parent. It has to follow SetLayout, which sets the anchored position to zero.
    r.SetPosition(Vec3(pixels.x, pixels.y, 0));
    o->AddComponent<Image>();
    return o;
  }
  // Keeps the order of the raycast results, so the expected lists in the tests also check which
  // element is on top.
  std::vector<std::string> NamesAt(Vec2 p) {
    std::vector<RaycastResult> hits;
    EventSystem::Of(*engine)->RaycastAll(p, hits);
    std::vector<std::string> names;
    for (const auto& h : hits) {
      EXPECT_TRUE(h.IsValid());
      names.push_back(h.gameObject->Name());
    }
    return names;
  }
  void Press(Vec2 p) {
    engine->GetInput().QueueButton(0, true, p);
    Frames(1);
  }
  // Leaves the button state alone: after Press this is a drag, otherwise a plain move.
  void MoveTo(Vec2 p) {
    engine->GetInput().QueuePointerMove(p);
    Frames(1);
  }
  void Release(Vec2 p) {
    engine->GetInput().QueueButton(0, false, p);
    Frames(1);
  }
  // Takes two frames, one for each event. The two points may differ, which lets a test press on an
  // element and release somewhere else.
  void Tap(Vec2 down, Vec2 up) {
    Press(down);
    Release(up);
  }

  // Null until NewCanvasScene runs. The button test loads its scene from JSON instead and never
  // uses it.
  Canvas* canvas = nullptr;
};

TEST_F(UiEventsTest, RaycastListsElementsTopmostFirst) {
  NewCanvasScene();
  SceneObject* root = &canvas->GetSceneObject();
  SceneObject* a = Box("A", root, {0, 0, 200, 200});
  Box("AChild", a, {0, 0, 100, 100});
  Box("B", root, {50, 50, 200, 200});
  // This box and the next two cover all the points where hits are expected and come after A and B
  // in the hierarchy, so they would be listed above them if they counted. Each is left out for a
  // different reason: no raycast target, inactive object, disabled image.
  Box("NoRaycast", root, {0, 0, 300, 300})->GetComponent<Image>()->raycastTarget = false;
  Box("Hidden", root, {0, 0, 300, 300})->SetActive(false);
  Box("Disabled", root, {0, 0, 300, 300})->GetComponent<Image>()->SetEnabled(false);
  // A canvas earlier in the scene but with a higher sorting order draws over this one.
  Canvas* popup = MakeCanvas("Popup", 5);
  // As the first root, the popup would lie beneath the other canvas if hierarchy order decided.
  // The assertion below confirms the setup, so Dialog can come first only through the sorting
  // order.
  popup->GetSceneObject().SetSiblingIndex(0);
  Box("Dialog", &popup->GetSceneObject(), {60, 60, 20, 20});
  ASSERT_EQ(Scene().Roots()[0].get(), &popup->GetSceneObject());
  Frames(1);

  EXPECT_EQ(NamesAt({70, 70}), (std::vector<std::string>{"Dialog", "B", "AChild", "A"}));
  EXPECT_EQ(NamesAt({20, 20}), (std::vector<std::string>{"AChild", "A"}));
  // A ends at pixel 200 and B runs from 50 to 250, so only B is left here.
  EXPECT_EQ(NamesAt({240, 240}), (std::vector<std::string>{"B"}));
  EXPECT_TRUE(NamesAt({400, 400}).empty());

  // Order within a canvas follows the hierarchy: moving A after B puts it (and its child) on top.
  a->SetSiblingIndex(static_cast<int>(root->ChildCount()) - 1);
  // A is now the last of the canvas's five children, index 4. Dialog still leads, because sibling
  // order does not reach across canvases.
  EXPECT_EQ(NamesAt({70, 70}), (std::vector<std::string>{"Dialog", "AChild", "A", "B"}));
}

// The hit test keeps what it derived from the scene between presses; every change that moves,
// resizes, hides, re-parents or removes an element must still be seen at the next press.
TEST_F(UiEventsTest, HitTestSeesEveryChangeBetweenPresses) {
  NewCanvasScene();
  SceneObject* root = &canvas->GetSceneObject();
  SceneObject* a = Box("A", root, {0, 0, 100, 100});
  SceneObject* b = Box("B", root, {200, 0, 100, 100});
  Canvas* popup = MakeCanvas("Popup", 5);
  Frames(1);
  // This first query comes before any change, so whatever the hit test keeps from it could be
  // stale in the steps below.
  ASSERT_EQ(NamesAt({50, 50}), (std::vector<std::string>{"A"}));

  // One change to the scene, the pixel to query afterwards and the names expected there, topmost
  // first. The text in what labels a failure.
  struct Step {
    const char* what;
    std::function<void()> change;
    Vec2 at;
    std::vector<std::string> want;
  };
  auto anchored = [](SceneObject* o, Vec2 v) { static_cast<RectTransform&>(o->GetTransform()).SetAnchoredPosition(v); };
  // The steps build on each other, so their order matters. An offset of 600 units puts A at pixels
  // 300 to 400, and a width of 800 units stretches B over pixels 200 to 600, so both cover x =
  // 350. At 2600 units A starts at pixel 1300 and takes its child B away with it. Destroying A
  // removes B as well, which leaves the point empty until C is added.
  const std::vector<Step> steps = {
      {"moved by its anchored position", [&] { anchored(a, Vec2(600, 0)); }, {350, 50}, {"A"}},
      {"resized", [&] { static_cast<RectTransform&>(b->GetTransform()).SetSizeDelta(Vec2(800, 200)); }, {350, 50},
       {"B", "A"}},
      {"disabled", [&] { a->GetComponent<Image>()->SetEnabled(false); }, {350, 50}, {"B"}},
      {"enabled again", [&] { a->GetComponent<Image>()->SetEnabled(true); }, {350, 50}, {"B", "A"}},
      {"object hidden", [&] { b->SetActive(false); }, {350, 50}, {"A"}},
      {"shown again", [&] { b->SetActive(true); }, {350, 50}, {"B", "A"}},
      {"moved to a canvas drawn on top", [&] { a->SetParent(&popup->GetSceneObject()); }, {350, 50}, {"A", "B"}},
      {"put under the other", [&] { b->SetParent(a); }, {350, 50}, {"B", "A"}},
      {"its parent moved", [&] { anchored(a, Vec2(2600, 0)); }, {350, 50}, {}},
      {"its parent moved back", [&] { anchored(a, Vec2(600, 0)); }, {350, 50}, {"B", "A"}},
      {"destroyed", [&] { engine->Destroy(a); }, {350, 50}, {}},
      {"added", [&] { Box("C", root, {340, 40, 20, 20}); }, {350, 50}, {"C"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    Frames(1);
    EXPECT_EQ(NamesAt(step.at), step.want);
  }
}

TEST_F(UiEventsTest, AButtonClicksOnPressAndReleaseOverItselfAndRunsItsEventList) {
  WriteAsset("menu.json", R"({"format":1,"name":"Menu","objects":[
    {"name":"Manager","components":[{"type":"Counter"}]},
    {"name":"Canvas","transform":{"type":"RectTransform"},"components":[{"type":"Canvas"}],
     "children":[{"name":"Play","transform":{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],
                  "pivot":[0,0],"anchoredPosition":[0,0],"sizeDelta":[200,100]},
                  "components":[{"type":"Image"},{"type":"Button","settings":{"onClick":[
                    {"target":"/Manager","component":"Counter","method":"Ping"},
                    {"target":"/Manager","component":"Counter","method":"Add","argument":5}]}}],
                  "children":[{"name":"Label","transform":{"type":"RectTransform"},
                               "components":[{"type":"Text","settings":{"text":"Play"}}]}]}]}]})");
  ASSERT_TRUE(engine->LoadSceneNow(assets / "menu.json"));
  Frames(1);
  auto* counter = Scene().FindFirst<Counter>();
  auto* button = Scene().FindFirst<Button>();
  // The button covers pixels (0, 0) to (100, 50); its label sits over its centre.
  Tap({50, 25}, {60, 30});  // on the label: the click reaches the button beneath it
  // One click runs the whole list once: Ping adds one and Add passes its argument of 5.
  EXPECT_EQ(counter->pings, 1);
  EXPECT_EQ(counter->total, 5);

  Tap({10, 10}, {300, 300});  // released elsewhere
  Tap({300, 300}, {10, 10});  // pressed elsewhere
  EXPECT_EQ(counter->pings, 1);

  // Press and release are both on the button here, so the flag alone must stop the click.
  button->interactable = false;
  Tap({10, 10}, {10, 10});
  EXPECT_EQ(counter->pings, 1);

  // Listeners added from code run after the wired calls; a copy keeps the wired calls only.
  button->interactable = true;
  int heard = 0;
  button->onClick.AddListener([&] { ++heard; });
  // The copy's wired calls still reach the original Manager, which is why clicking it raises pings
  // from 1 to 2 while heard stays at 0.
  SceneObject* copy = engine->Instantiate(button->GetSceneObject(), Scene().Find("/Canvas"));
  EXPECT_EQ(copy->GetComponent<Button>()->onClick.ListenerCount(), 0u);
  copy->GetComponent<Button>()->Click();
  EXPECT_EQ(counter->pings, 2);
  EXPECT_EQ(heard, 0);
  button->Click();
  EXPECT_EQ(counter->pings, 3);
  EXPECT_EQ(heard, 1);
}

TEST_F(UiEventsTest, BadEventListsFailTheLoadWithOneLineNamingFileAndPath) {
  // The JSON of one event-list entry, the path the error must name and a fragment of its message.
  struct Case {
    std::string call;
    std::string path;
    std::string what;
  };
  // The paths follow from the scene built below: the button is the second object, index 1, and its
  // only component and only call both have index 0.
  const Case cases[] = {
      {R"({"target":"/Manager","component":"Counter","method":"Pong"})", "/objects/1/components/0/settings/onClick/0/method",
       "expected a method of Counter (Ping, Add), not \"Pong\""},
      {R"({"target":"/Manager","component":"Countr","method":"Ping"})", "/objects/1/components/0/settings/onClick/0/component",
       "expected a known component type"},
      {R"({"target":"/Manager","component":"Counter","method":"Ping","argument":1})",
       "/objects/1/components/0/settings/onClick/0/argument", "takes none"},
      {R"({"target":"/Nobody","component":"Counter","method":"Ping"})", "/objects/1/components/0/settings/onClick/0/target",
       ""},
  };
  for (const Case& c : cases) {
    // Without this, errors from the previous case would spoil the count of exactly one.
    log->Clear();
    const auto file = WriteAsset("bad.json", R"({"format":1,"name":"Bad","objects":[
      {"name":"Manager","components":[{"type":"Counter"}]},
      {"name":"Button","components":[{"type":"Button","settings":{"onClick":[)" + c.call + "]}}]}]}");
    EXPECT_FALSE(engine->LoadSceneNow(file)) << c.call;
    const auto errors = log->Texts(LogLevel::Error);
    // An assertion that stops the test, because the lines below index errors[0].
    ASSERT_EQ(errors.size(), 1u) << c.call;
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.path), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.what), std::string::npos) << errors[0];
  }
}

// Adds a joystick to the canvas scene. Each Build makes a new scene and replaces area and
// joystick, so references from an earlier Build must be dropped.
class JoystickTest : public UiEventsTest {
 protected:
  // A joystick area over the lower half of the screen; its background is a 200-unit (100-pixel)
  // circle centred at pixel (270, 200); the handle sits in it.
  void Build(JoystickType type, float deadZone = 0, AxisOptions axes = AxisOptions::Both) {
    NewCanvasScene();
    area = Scene().CreateObject("Joystick", &canvas->GetSceneObject(), &Registry::Of<RectTransform>());
    // The anchors span the full width and the lower half of the height, pixels 0 to 480, and the
    // zero size delta adds nothing to that.
    static_cast<RectTransform&>(area->GetTransform()).SetLayout(Vec2(0), Vec2(1, 0.5f), Vec2(0.5f), Vec2(0), Vec2(0));
    // Fully transparent, yet it still takes presses. Background and handle get no image, so this
    // is the only graphic in the joystick that a press can hit.
    area->AddComponent<Image>()->color = Color{0, 0, 0, 0};
    SceneObject* bg = Scene().CreateObject("Background", area, &Registry::Of<RectTransform>());
    auto& bgRect = static_cast<RectTransform&>(bg->GetTransform());
    bgRect.SetLayout(Vec2(0), Vec2(0), Vec2(0.5f), Vec2(0), Vec2(200));
    bgRect.SetPosition(Vec3(270, 200, 0));
    SceneObject* h = Scene().CreateObject("Handle", bg, &Registry::Of<RectTransform>());
    // Anchored to the middle of the background, so an anchored position of zero means the handle
    // is at rest.
    static_cast<RectTransform&>(h->GetTransform()).SetLayout(Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(80));
    joystick = area->AddComponent<VariableJoystick>();
    joystick->background = &bgRect;
    joystick->handle = &static_cast<RectTransform&>(h->GetTransform());
    joystick->deadZone = deadZone;
    joystick->axisOptions = axes;
    joystick->joystickType = type;
    // Lets the joystick act on the settings above: with Floating, the background is already hidden
    // when Build returns.
    Frames(1);
  }
  RectTransform& Handle() { return *joystick->handle; }

  SceneObject* area = nullptr;
  VariableJoystick* joystick = nullptr;
};

TEST_F(JoystickTest, FixedJoystickReadsTheDragAgainstItsBackground) {
  Build(JoystickType::Fixed);
  Press({270, 200});
  EXPECT_EQ(joystick->Direction(), Vec2(0));
  MoveTo({295, 200});  // 25 pixels of a 50-pixel radius
  EXPECT_NEAR(joystick->Horizontal(), 0.5f, 1e-4f);
  EXPECT_NEAR(joystick->Vertical(), 0.0f, 1e-4f);
  EXPECT_NEAR(Handle().AnchoredPosition().x, 50, 1e-3f);  // half the 100-unit radius
  MoveTo({270, 100});  // far below: cut to length 1
  EXPECT_NEAR(joystick->Vertical(), -1.0f, 1e-4f);
  // The drag is (100, 100) pixels, or (2, 2) radii. Cutting it to length 1 keeps the direction,
  // which leaves about 0.707 on each axis.
  MoveTo({370, 300});
  EXPECT_NEAR(glm::length(joystick->Direction()), 1.0f, 1e-4f);
  EXPECT_NEAR(joystick->Horizontal(), 0.70710678f, 1e-4f);
  Release({370, 300});
  EXPECT_EQ(joystick->Direction(), Vec2(0));
  EXPECT_EQ(Handle().AnchoredPosition(), Vec2(0));
  EXPECT_FALSE(joystick->IsDragging());
}

TEST_F(JoystickTest, DragsStartOnlyInsideTheAreaAndNotUnderOtherUi) {
  Build(JoystickType::Fixed);
  Press({270, 700});  // upper half: outside the area
  MoveTo({295, 700});
  EXPECT_FALSE(joystick->IsDragging());
  EXPECT_EQ(joystick->Horizontal(), 0.0f);
  Release({295, 700});

  // Covers pixels 250 to 290 by 180 to 220, over the joystick's centre, and is drawn later. It has
  // an image but no Button, so a plain image is enough to block the drag.
  Box("PauseButton", &canvas->GetSceneObject(), {250, 180, 40, 40});
  Press({270, 200});
  MoveTo({295, 200});
  EXPECT_FALSE(joystick->IsDragging());
  Release({295, 200});
}

TEST_F(JoystickTest, ArrowKeysAndADPushTheStickAsADragWould) {
  Build(JoystickType::Fixed);
  struct Case {
    const char* key;
    float horizontal;
  } cases[] = {{"left", -1}, {"a", -1}, {"right", 1}, {"d", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    engine->GetInput().QueueKey(c.key, true);
    Frames(1);
    EXPECT_EQ(joystick->Horizontal(), c.horizontal);
    EXPECT_EQ(joystick->Vertical(), 0.0f);
    // IsHeld covers keys as well, while IsDragging is for the pointer alone.
    EXPECT_TRUE(joystick->IsHeld());
    EXPECT_FALSE(joystick->IsDragging());
    EXPECT_NEAR(Handle().AnchoredPosition().x, c.horizontal * 100, 1e-3f) << "the knob shows the push";
    // Released before the next case, since opposite keys held together would cancel.
    engine->GetInput().QueueKey(c.key, false);
    Frames(1);
    EXPECT_EQ(joystick->Direction(), Vec2(0));
    EXPECT_EQ(Handle().AnchoredPosition(), Vec2(0));
    EXPECT_FALSE(joystick->IsHeld());
  }
  // Both ways at once cancel; a drag wins over the keys while it lasts.
  engine->GetInput().QueueKey("left", true);
  engine->GetInput().QueueKey("right", true);
  Frames(1);
  EXPECT_EQ(joystick->Horizontal(), 0.0f);
  // No frame runs in between, so this release and the press below are handled in the same frame.
  // Left stays down throughout the drag.
  engine->GetInput().QueueKey("right", false);
  Press({270, 200});
  MoveTo({295, 200});
  EXPECT_NEAR(joystick->Horizontal(), 0.5f, 1e-4f);
  Release({295, 200});
  EXPECT_EQ(joystick->Horizontal(), -1.0f) << "the held key pushes again once the drag ends";
  engine->GetInput().QueueKey("left", false);
  Frames(1);
  EXPECT_EQ(joystick->Horizontal(), 0.0f);
}

TEST_F(JoystickTest, DeadZoneAxisOptionsAndFloatingBackground) {
  Build(JoystickType::Fixed, 0.2f);
  Press({270, 200});
  MoveTo({275, 200});  // 0.1: inside the dead zone
  EXPECT_EQ(joystick->Horizontal(), 0.0f);
  MoveTo({285, 200});
  // 15 of 50 pixels reads as 0.3 unchanged. The value is not rescaled from the edge of the dead
  // zone, which would give 0.125.
  EXPECT_NEAR(joystick->Horizontal(), 0.3f, 1e-4f);
  // Ends the drag before Build replaces the scene, so the next joystick starts with the button up.
  Release({285, 200});

  Build(JoystickType::Fixed, 0, AxisOptions::Horizontal);
  Press({270, 200});
  MoveTo({295, 250});
  // The drag is (0.5, 1) radii. The vertical part is dropped before the cut to length 1; otherwise
  // horizontal would read about 0.447.
  EXPECT_NEAR(joystick->Horizontal(), 0.5f, 1e-4f);
  EXPECT_EQ(joystick->Vertical(), 0.0f);
  Release({295, 250});

  // Floating: the background is hidden until a press, then appears where the press was.
  Build(JoystickType::Floating);
  SceneObject& bg = joystick->background->GetSceneObject();
  EXPECT_FALSE(bg.ActiveSelf());
  Press({100, 300});
  EXPECT_TRUE(bg.ActiveSelf());
  EXPECT_NEAR(joystick->background->Position().x, 100, 1e-3f);
  MoveTo({100, 275});
  // Measured from the new centre at (100, 300): 25 pixels down over a radius of 50.
  EXPECT_NEAR(joystick->Vertical(), -0.5f, 1e-4f);
  Release({100, 275});
  EXPECT_FALSE(bg.ActiveSelf());
  EXPECT_EQ(joystick->Direction(), Vec2(0));
}

}  // namespace
