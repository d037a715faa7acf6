#pragma once
// The UI event system: at the start of each frame (after input) it lays out the screen canvases
// for the current screen size and turns the primary pointer's press and release into button
// clicks. RaycastAll lists the UI elements under a screen point, topmost first.
#include <vector>

#include "engine/engine_core.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"
#include "engine/ui/variable_joystick.h"

namespace engine {

struct RaycastResult {
  Handle<SceneObject> gameObject;
  Handle<Graphic> graphic;
  Handle<Canvas> module;  // the canvas whose raycast found it
  int sortingOrder = 0;   // of the root canvas
  int depth = 0;          // drawing order: later is drawn over earlier
  Vec2 screenPosition{0};
  // Names both a UI object and the canvas that found it.
  bool IsValid() const { return gameObject && module; }
};

class EventSystem : public EngineSystem {
 public:
  explicit EventSystem(EngineCore& engine) : _engine(engine) {}
  static EventSystem* Of(EngineCore& engine) { return engine.GetSystem<EventSystem>(); }

  // Every raycast-target graphic that is enabled, on an active object under a canvas, and whose
  // rectangle holds the point; topmost first: higher canvas sorting order first, then later in
  // drawing order (children over parents, later siblings over earlier ones, later canvases over
  // earlier ones). results is cleared first.
  void RaycastAll(Vec2 screenPoint, std::vector<RaycastResult>& results);
  // The topmost hit, or an invalid result.
  RaycastResult RaycastTop(Vec2 screenPoint);

  // The button under the press that is waiting for its release (empty when none).
  Button* PressedButton() const { return _pressed.Get(); }

  // Canvases announce themselves when they wake, so layout needs no scene walk.
  void Register(Canvas& canvas);
  // Enabled graphics, so the hit test needs no scene walk.
  void RegisterGraphic(Graphic& graphic);
  void UnregisterGraphic(Graphic& graphic);
  // Joysticks get the pointer before the frame hooks run.
  void RegisterJoystick(VariableJoystick& joystick);

  void AfterInput(Scene& scene) override;
  void SceneUnloading(Scene& scene) override;

 private:
  // What the hit test needs of one graphic, derived once from the scene and kept until the
  // scene's structure, a rectangle's size or the set of graphics changes.
  // What the hit test needs of one graphic, derived once from the scene and kept until the
  // scene's structure, a rectangle's size or the set of graphics changes. The part every press
  // reads for every element is kept apart from the part read for hits only.
  struct Target {
    RectTransform* rect = nullptr;
    const Canvas* root = nullptr;
    Rect local;  // the rectangle in the element's own space
  };
  struct TargetInfo {
    Handle<Graphic> graphic;
    Canvas* canvas = nullptr;
    int depth = 0;  // drawing order: later is drawn over earlier
  };
  Button* ButtonUnder(Vec2 screenPoint);
  void RefreshTargets();
  bool Contains(const Target& t, Vec2 screenPoint) const;

  EngineCore& _engine;
  std::vector<Handle<Canvas>> _canvases;
  std::vector<Handle<Graphic>> _graphics;
  std::vector<Target> _targets;  // in drawing order
  std::vector<TargetInfo> _targetInfo;  // beside _targets
  bool _targetsStale = true;
  uint64_t _builtStructure = 0, _builtSizes = 0;
  std::vector<Handle<VariableJoystick>> _joysticks;
  std::vector<RaycastResult> _scratch;
  Handle<Button> _pressed;
  // Kept between rebuilds of the targets (after every change of the scene's structure), so that
  // a rebuild allocates nothing once they have room. Scene order of an object by its slot,
  // valid where the stamp is this rebuild's.
  struct Scratch {
    std::vector<std::pair<Target, TargetInfo>> found;
    std::vector<Canvas*> roots;
    std::vector<int> pathA, pathB;
    std::vector<const SceneObject*> stack;
    std::vector<std::pair<uint64_t, int>> orderBySlot;
    uint64_t stamp = 0;
  } _rebuild;
};

}  // namespace engine
