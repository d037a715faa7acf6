#pragma once
// The autopilot: plays the levels as a person would, only through the input a player gives
// (pointer presses, drags and releases at screen positions). Before every frame it reads the
// scene to decide where to steer and queues that frame's input on the engine; it never changes
// the scene. It taps Play, drags the on-screen joystick toward the next gems and gates, taps a
// card once the cards are shown, and taps Next after the final view.
//
//   app::Autopilot pilot(seed);
//   for (;;) { pilot.BeforeFrame(engine); engine.Frame(1.0f / 60); }
//
// It works on any level built from the shared prefabs (docs/levels.md): it finds the screens,
// the joystick and the buttons by their names there.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/scene_object.h"

namespace engine {
class Engine;
class Scene;
class Transform;
}  // namespace engine

namespace app {

// The parts of a level scene that a player sees or aims at, found by the prefabs' names.
struct LevelView {
  engine::Handle<engine::SceneObject> root;  // the first root object: empty once the scene is gone
  engine::Handle<engine::SceneObject> mainMenu, hud, levelComplete, levelLost, cardView, finalView;
  engine::Handle<engine::SceneObject> play, next, retry, joystick, joystickBackground;
  engine::Handle<engine::SceneObject> cards;  // the card sets' parent
  engine::Handle<engine::SceneObject> bonus;  // the bonus counter's label
  engine::Handle<engine::SceneObject> fortunes;  // the fortune chooser
  engine::Handle<engine::SceneObject> runner, gems, gates;

  // Nothing is found in a scene without the level canvas (the boot scene).
  static LevelView Find(engine::Scene& scene);
  bool IsLevel() const { return mainMenu.Get() != nullptr; }
  bool Current() const { return root.Get() != nullptr; }
};

// The centre of a UI object on the screen, in pixels with the origin bottom-left.
engine::Vec2 ScreenCentre(const engine::SceneObject& ui);
bool Shown(const engine::Handle<engine::SceneObject>& o);

class Autopilot {
 public:
  explicit Autopilot(uint64_t seed = 1);

  // Looks at the scene after the last frame and queues the input of the next one.
  void BeforeFrame(engine::Engine& engine);

  // What it is doing, for diagnostics ("menu", "run", "cards", "final", ...).
  const char* Phase() const;

 private:
  enum class Step { Wait, Menu, Run, Cards, Final, Lost };
  struct Target {
    engine::Handle<engine::SceneObject> object;
    engine::Vec3 position;
    double along;  // distance along the path where it lies
    bool gate;
  };

  void Enter(engine::Engine& engine);
  void Tap(engine::Engine& engine, engine::Vec2 point);
  void Steer(engine::Engine& engine);
  float DesiredOffset(engine::Engine& engine, const engine::Transform& follower, float x);
  void Release(engine::Engine& engine);

  engine::Random _random;
  LevelView _view;
  Step _step = Step::Wait;
  int _framesInScene = 0;
  int _framesInStep = 0;
  int _tapFrames = 0;  // frames until the pending release of a tap
  engine::Vec2 _tapPoint{0};
  bool _dragging = false;
  engine::Vec2 _pressPoint{0};
  float _lastOffset = 0;
  std::vector<Target> _targets;  // gems and gates, in order along the path
  size_t _cursor = 0;
};

}  // namespace app
