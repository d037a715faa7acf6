#pragma once
// An on-screen joystick. A drag of the primary pointer that starts anywhere in the joystick's
// own rectangle (when nothing of the UI lies over it) steers it; Horizontal and Vertical are in
// [-1, 1]: the pointer's offset from the background's centre over the background's radius,
// zero inside the dead zone, cut to length 1. The event system feeds it the pointer at the
// start of every frame, so every frame hook reads this frame's values.
//
// Fixed: the background stays where the scene put it. Floating: the background jumps to the
// press and is shown only while dragging. Dynamic: as floating, and the background follows a
// pointer that moves beyond moveThreshold radii.
//
// Without a drag, the left and right arrow keys (and A, D) push it to -1 or 1 horizontally, as
// a drag to the edge would: the runner reads the joystick either way.
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class RectTransform;
class Input;

enum class JoystickType : uint8_t { Fixed, Floating, Dynamic };
enum class AxisOptions : uint8_t { Both, Horizontal, Vertical };

class VariableJoystick : public Component {
 public:
  static constexpr std::string_view TypeName = "VariableJoystick";
  static void Describe(ClassBuilder<VariableJoystick>& c);

  float handleRange = 1;   // how far the handle is drawn, in background radii
  float deadZone = 0;      // input magnitude below which the values are 0
  AxisOptions axisOptions = AxisOptions::Both;
  bool snapX = false;      // values are -1, 0 or 1
  bool snapY = false;
  JoystickType joystickType = JoystickType::Fixed;
  float moveThreshold = 1;  // dynamic: radii before the background follows
  Handle<RectTransform> background;  // empty: the joystick's own rectangle
  Handle<RectTransform> handle;

  float Horizontal() const;
  float Vertical() const;
  Vec2 Direction() const { return {Horizontal(), Vertical()}; }
  bool IsDragging() const { return _dragging; }
  // Dragged, or pushed by the arrow keys (or A, D) while no drag is on.
  bool IsHeld() const { return _dragging || _keyHeld; }
  void SetMode(JoystickType type);

  // Called by the event system once per frame with the latched input.
  void ProcessPointer(const Input& input);

  void Awake() override;
  void Start() override;
  void OnDisable() override;

 private:
  RectTransform* Area() const;
  RectTransform* Background() const;
  bool PressStartsHere(Vec2 point) const;
  void Begin(Vec2 point);
  void Drag(Vec2 point);
  void End();
  float Snap(float value, bool horizontal) const;

  Vec2 _input{0};
  bool _dragging = false;
  bool _keyHeld = false;
};

}  // namespace engine
