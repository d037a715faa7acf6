/*
 * Turns hand-built SDL events into engine input events and pause states, and checks the results
 * along with the frame pacing arithmetic. SdlInputTranslator answers each event with an engine
 * event or with nothing, and remembers the surface size, the primary finger and what is held down.
 * PauseTracker likewise remembers why the app is standing still. Because both carry state from
 * call to call, the order of events within a test is part of what is checked.
 */
#include <gtest/gtest.h>

#include "platform/sdl/pause_tracker.h"
#include "platform/sdl/sdl_input.h"

using engine::InputEvent;
using engine::Vec2;
using platform::SdlInputTranslator;
using platform::SurfaceSize;

namespace {

// SDL_Event is a union, so the type decides whether the motion or the button member is filled; for
// motion the button argument is ignored.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
  }
  return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 with y growing downwards, unlike
// the mouse's whole window units.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat;
  return e;
}

// For a size change, data1 and data2 are the new width and height in window units; the other
// window events here leave them 0.
SDL_Event Window(Uint8 event, int a = 0, int b = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  e.window.data1 = a;
  e.window.data2 = b;
  return e;
}

SDL_Event App(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

}  // namespace

TEST(SdlInput, MousePositionsAreDrawablePixelsFromTheBottomLeft) {
  struct Case {
    // Window width and height come first, then the drawable's in pixels. In the last case the
    // scale is 1080 / 540 = 2, so x is 100 * 2 = 200 and y is (960 - 900) * 2 = 120.
    SurfaceSize surface;
    int x, y;
    Vec2 expected;
  } cases[] = {
      {{540, 960, 540, 960}, 0, 0, {0, 960}},        // top-left corner of the window
      {{540, 960, 540, 960}, 540, 960, {540, 0}},    // bottom-right
      {{540, 960, 540, 960}, 100, 900, {100, 60}},
      {{540, 960, 1080, 1920}, 100, 900, {200, 120}},  // high-DPI: two pixels a point
  };
  for (const Case& c : cases) {
    SdlInputTranslator t(c.surface);
    auto e = t.Translate(Mouse(SDL_MOUSEMOTION, c.x, c.y));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, InputEvent::Kind::PointerMove);
    EXPECT_FLOAT_EQ(e->position.x, c.expected.x) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(e->position.y, c.expected.y) << c.x << "," << c.y;
  }
}

TEST(SdlInput, MouseButtonsMapToTheEngineButtons) {
  SdlInputTranslator t;
  struct Case {
    Uint8 sdl;
    // This is not SDL's number minus one: SDL counts left, middle and right as 1, 2 and 3, while
    // here right is 1 and middle is 2.
    int engine;
  } cases[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}};
  for (const Case& c : cases) {
    auto down = t.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, c.sdl));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind, InputEvent::Kind::ButtonDown);
    EXPECT_EQ(down->button, c.engine);
    // A default-built translator assumes a surface 960 high, so 20 from the top becomes 960 - 20 =
    // 940 from the bottom.
    EXPECT_FLOAT_EQ(down->position.y, 940);
    auto up = t.Translate(Mouse(SDL_MOUSEBUTTONUP, 10, 20, c.sdl));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->kind, InputEvent::Kind::ButtonUp);
  }
  // The extra side buttons have no engine counterpart and give no event.
  EXPECT_FALSE(t.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_X1)));
}

TEST(SdlInput, TouchIsThePrimaryButtonOnceAndItsMouseCopiesAreDropped) {
  SdlInputTranslator t({540, 960, 1080, 1920});
  auto down = t.Translate(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
  ASSERT_TRUE(down);
  EXPECT_EQ(down->kind, InputEvent::Kind::ButtonDown);
  EXPECT_EQ(down->button, 0);
  // Fractions scale straight to drawable pixels: x is 0.25 * 1080 = 270 and y is (1 - 0.75) * 1920
  // = 480.
  EXPECT_FLOAT_EQ(down->position.x, 270);
  EXPECT_FLOAT_EQ(down->position.y, 480);
  // SDL's mouse copy of the same touch.
  EXPECT_FALSE(t.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 135, 720, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
  // Copies are recognised by the SDL_TOUCH_MOUSEID in their which field. Their position, 135 of
  // 540 and 720 of 960, is the same spot as the finger's, so letting them through would report the
  // touch twice.
  EXPECT_FALSE(t.Translate(Mouse(SDL_MOUSEMOTION, 135, 720, 0, SDL_TOUCH_MOUSEID)));
  // A second finger neither moves nor releases the pointer.
  EXPECT_FALSE(t.Translate(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f)));
  EXPECT_FALSE(t.Translate(Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f)));
  EXPECT_FALSE(t.Translate(Finger(SDL_FINGERUP, 8, 0.8f, 0.8f)));
  auto move = t.Translate(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
  ASSERT_TRUE(move);
  EXPECT_EQ(move->kind, InputEvent::Kind::PointerMove);
  EXPECT_FLOAT_EQ(move->position.x, 540);
  auto up = t.Translate(Finger(SDL_FINGERUP, 7, 0.5f, 1.0f));
  ASSERT_TRUE(up);
  EXPECT_EQ(up->kind, InputEvent::Kind::ButtonUp);
  EXPECT_FLOAT_EQ(up->position.y, 0);
  // Released: the next finger is the primary one.
  EXPECT_TRUE(t.Translate(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f)));
}

TEST(SdlInput, KeysByTheEngineNames) {
  struct Case {
    SDL_Keycode key;
    const char* name;
  } cases[] = {{SDLK_a, "a"},         {SDLK_z, "z"},          {SDLK_0, "0"},       {SDLK_9, "9"},
               {SDLK_SPACE, "space"}, {SDLK_ESCAPE, "escape"}, {SDLK_LEFT, "left"}, {SDLK_RIGHT, "right"},
               {SDLK_UP, "up"},       {SDLK_DOWN, "down"},     {SDLK_RETURN, "return"}};
  SdlInputTranslator t;
  for (const Case& c : cases) {
    auto down = t.Translate(Key(SDL_KEYDOWN, c.key));
    ASSERT_TRUE(down) << c.name;
    EXPECT_EQ(down->kind, InputEvent::Kind::KeyDown);
    EXPECT_EQ(down->key, c.name);
    auto up = t.Translate(Key(SDL_KEYUP, c.key));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->kind, InputEvent::Kind::KeyUp);
    EXPECT_EQ(up->key, c.name);
  }
  EXPECT_FALSE(t.Translate(Key(SDL_KEYDOWN, SDLK_a, 1))) << "auto-repeat is not a new press";
  EXPECT_FALSE(t.Translate(Key(SDL_KEYDOWN, SDLK_CAPSLOCK)));
}

TEST(SdlInput, ResizeKeepsThePixelDensity) {
  SdlInputTranslator t({540, 960, 1080, 1920});
  auto e = t.Translate(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 600, 800));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, InputEvent::Kind::Resize);
  // A resize event carries the new size in pixels in its position field. The density of 2 from
  // construction is kept, so 600 x 800 becomes 1200 x 1600.
  EXPECT_EQ(e->position, Vec2(1200, 1600));
  // Later positions flip against the new height.
  auto move = t.Translate(Mouse(SDL_MOUSEMOTION, 0, 0));
  EXPECT_FLOAT_EQ(move->position.y, 1600);
  // A size of zero is dropped rather than passed on as a resize.
  EXPECT_FALSE(t.Translate(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 0, 0)));
}

TEST(SdlInput, ReleaseAllLetsGoOfWhatIsHeldOnce) {
  SdlInputTranslator t;
  t.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  t.Translate(Key(SDL_KEYDOWN, SDLK_LEFT));
  t.Translate(Key(SDL_KEYDOWN, SDLK_a));
  // This key is let go before ReleaseAll, so it must not be released again; only the mouse button
  // and the left arrow remain.
  t.Translate(Key(SDL_KEYUP, SDLK_a));
  auto released = t.ReleaseAll();
  ASSERT_EQ(released.size(), 2u);
  EXPECT_EQ(released[0].kind, InputEvent::Kind::ButtonUp);
  EXPECT_EQ(released[0].button, 0);
  // The made-up release needs a position and uses the pointer's last one, flipped: 960 - 10 = 950.
  EXPECT_EQ(released[0].position, Vec2(10, 950));
  EXPECT_EQ(released[1].kind, InputEvent::Kind::KeyUp);
  EXPECT_EQ(released[1].key, "left");
  EXPECT_TRUE(t.ReleaseAll().empty());

  // Fed to the engine's input, the release ends the hold.
  engine::Input input;
  input.QueueButton(0, true, {10, 950});
  // Latching between press and release puts them in separate frames, so the second Latch sees a
  // button that was already held go up.
  input.Latch();
  SdlInputTranslator held;
  held.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  for (auto& e : held.ReleaseAll()) input.Queue(e);
  input.Latch();
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_FALSE(input.GetMouseButton(0));
}

// Observe returns true only when the overall paused state changes, not for every event it takes
// in. Losing focus while minimised therefore returns false, and so does regaining it, because the
// minimised reason still stands.
TEST(PauseTracker, EachReasonToStandStillIsUndoneOnlyByItsOwnResume) {
  platform::PauseTracker p;
  EXPECT_FALSE(p.Paused());
  EXPECT_TRUE(p.Observe(Window(SDL_WINDOWEVENT_MINIMIZED)));
  EXPECT_TRUE(p.Paused());
  EXPECT_FALSE(p.Observe(Window(SDL_WINDOWEVENT_FOCUS_LOST)));
  EXPECT_FALSE(p.Observe(Window(SDL_WINDOWEVENT_FOCUS_GAINED)));
  EXPECT_TRUE(p.Paused()) << "focus alone does not resume a minimised window";
  EXPECT_TRUE(p.Observe(Window(SDL_WINDOWEVENT_RESTORED)));
  EXPECT_FALSE(p.Paused());

  struct Case {
    SDL_Event away, back;
  } cases[] = {
      {App(SDL_APP_WILLENTERBACKGROUND), App(SDL_APP_DIDENTERFOREGROUND)},
      {Window(SDL_WINDOWEVENT_HIDDEN), Window(SDL_WINDOWEVENT_SHOWN)},
      {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
      {Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_MAXIMIZED)},
  };
  // The one tracker serves every case, so each must end unpaused or the next would start with a
  // leftover reason.
  for (const Case& c : cases) {
    p.Observe(c.away);
    EXPECT_TRUE(p.Paused());
    // An exposed event is neither a reason to pause nor a resume, so it must leave the state
    // alone.
    p.Observe(Window(SDL_WINDOWEVENT_EXPOSED));
    EXPECT_TRUE(p.Paused());
    p.Observe(c.back);
    EXPECT_FALSE(p.Paused());
  }
}

TEST(FramePacing, WaitsOnlyForTheRestOfATargetFrame) {
  // A target of zero or below asks for no wait at all, which also keeps the rate from being used
  // as a divisor.
  EXPECT_DOUBLE_EQ(platform::FrameWaitSeconds(-1, 0.001), 0);
  EXPECT_DOUBLE_EQ(platform::FrameWaitSeconds(0, 0.001), 0);
  // At 60 frames a second a frame lasts about 16.67 ms; with 10 ms already spent, about 6.67 ms is
  // left to wait.
  EXPECT_NEAR(platform::FrameWaitSeconds(60, 0.010), 1.0 / 60 - 0.010, 1e-12);
  EXPECT_DOUBLE_EQ(platform::FrameWaitSeconds(60, 0.050), 0) << "a late frame does not wait";
  // Vsync and a target rate are alternatives: -1, which never waits above, leaves pacing to vsync,
  // while 60 turns vsync off and relies on the computed wait.
  EXPECT_TRUE(platform::UseVsync(-1));
  EXPECT_FALSE(platform::UseVsync(60));
}
