/*
 * Turns the primary pointer, or the arrow keys when no drag is on, into a stick vector held in
 * _input. ProcessPointer drives it once per frame: a press accepted by PressStartsHere goes to
 * Begin, the frames of the drag go to Drag, and the release goes to End, which zeroes the vector
 * and recentres the handle. Horizontal and Vertical apply snapping only when they are read, so the
 * stored vector stays analogue.
 */
#include "engine/ui/variable_joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/engine_core.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/value_codec.h"

namespace engine {

void VariableJoystick::Describe(ClassBuilder<VariableJoystick>& c) {
  c.Setting("handleRange", &VariableJoystick::handleRange);
  c.Setting("deadZone", &VariableJoystick::deadZone);
  c.Setting("axisOptions", &VariableJoystick::axisOptions);
  c.Setting("snapX", &VariableJoystick::snapX);
  c.Setting("snapY", &VariableJoystick::snapY);
  c.Setting("joystickType", &VariableJoystick::joystickType);
  c.Setting("moveThreshold", &VariableJoystick::moveThreshold);
  c.Setting("background", &VariableJoystick::background);
  c.Setting("handle", &VariableJoystick::handle);
}

float VariableJoystick::Horizontal() const { return snapX ? Snap(_input.x, true) : _input.x; }
float VariableJoystick::Vertical() const { return snapY ? Snap(_input.y, false) : _input.y; }

// The angle is measured from straight up, 0 to 180 degrees. An input of (0.3, 0.9) lies at about
// 18 degrees, so horizontal gives 0 and vertical 1; (0.6, 0.6) lies at 45, so both give 1.
float VariableJoystick::Snap(float value, bool horizontal) const {
  // Past this test _input is not zero, so the division by its length below is defined.
  if (value == 0) return 0;
  if (axisOptions == AxisOptions::Both) {
    // Only the axis that the direction is closest to counts.
    const float angle = glm::degrees(std::acos(std::clamp(_input.y / glm::length(_input), -1.0f, 1.0f)));
    if (horizontal) return (angle < 22.5f || angle > 157.5f) ? 0.0f : (value > 0 ? 1.0f : -1.0f);
    return (angle > 67.5f && angle < 112.5f) ? 0.0f : (value > 0 ? 1.0f : -1.0f);
  }
  return value > 0 ? 1.0f : -1.0f;
}

RectTransform* VariableJoystick::Area() const { return dynamic_cast<RectTransform*>(&GetTransform()); }

RectTransform* VariableJoystick::Background() const {
  if (RectTransform* b = background.Get()) return b;
  return Area();
}

void VariableJoystick::SetMode(JoystickType type) {
  joystickType = type;
  RectTransform* bg = background.Get();
  // A background that is the joystick's own rectangle is left alone: hiding it would deactivate
  // the joystick itself.
  if (bg && bg != Area()) bg->GetSceneObject().SetActive(type == JoystickType::Fixed || _dragging);
}

void VariableJoystick::Awake() {
  if (auto* events = EventSystem::Of(GetCore())) events->RegisterJoystick(*this);
}

void VariableJoystick::Start() { SetMode(joystickType); }

void VariableJoystick::OnDisable() {
  // A joystick disabled in mid-drag would otherwise keep reporting its last deflection.
  if (_dragging) End();
}

bool VariableJoystick::PressStartsHere(Vec2 point) const {
  RectTransform* area = Area();
  if (!area || !RectTransformUtility::RectangleContainsScreenPoint(*area, point, nullptr)) return false;
  // A UI element drawn over the joystick takes the press.
  if (auto* events = EventSystem::Of(GetCore())) {
    const RaycastResult top = events->RaycastTop(point);
    if (SceneObject* hit = top.gameObject.Get())
      return hit == &GetSceneObject() || hit->IsDescendantOf(GetSceneObject());
  }
  // With no hit the press still counts, since the rectangle need not have a graphic on it.
  return true;
}

void VariableJoystick::ProcessPointer(const Input& input) {
  const Vec2 p = input.PointerPosition();
  // The order of these three steps lets a press and release within one frame run Begin, Drag and
  // End in turn.
  if (input.GetMouseButtonDown(0) && !_dragging && PressStartsHere(p)) Begin(p);
  if (_dragging && (input.GetMouseButton(0) || input.GetMouseButtonUp(0))) Drag(p);
  // Also ends a drag whose button is no longer down though no release was reported this frame.
  if (_dragging && (input.GetMouseButtonUp(0) || !input.GetMouseButton(0))) End();
  if (_dragging) return;
  // On a desktop the arrow keys (and A, D) push the stick sideways as a full drag would.
  const float keys = float(input.GetKey("right") || input.GetKey("d")) - float(input.GetKey("left") || input.GetKey("a"));
  if (keys != 0) {
    _keyHeld = true;
    _input = Vec2(keys, 0);
    if (axisOptions == AxisOptions::Vertical) _input = Vec2(0);
    RectTransform* bg = Background();
    if (RectTransform* h = handle.Get(); h && bg) h->SetAnchoredPosition(_input * bg->GetRect().Size() * 0.5f * handleRange);
  } else if (_keyHeld) {
    _keyHeld = false;
    _input = Vec2(0);
    if (RectTransform* h = handle.Get()) h->SetAnchoredPosition(Vec2(0));
  }
}

// Runs only after PressStartsHere returned true, which guarantees that Area() is not null.
void VariableJoystick::Begin(Vec2 point) {
  _dragging = true;
  RectTransform* bg = Background();
  if (joystickType != JoystickType::Fixed && bg && bg != Area()) {
    Vec2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*Area(), point, nullptr, local))
      bg->SetPosition(Area()->TransformPoint(Vec3(local, 0)));
    bg->GetSceneObject().SetActive(true);
  }
}

void VariableJoystick::Drag(Vec2 point) {
  RectTransform* bg = Background();
  if (!bg) return;
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*bg, point, nullptr, local)) return;
  const Rect r = bg->GetRect();
  const Vec2 radius = r.Size() * 0.5f;
  // An empty rectangle has no radius to divide by; the last input stays.
  if (radius.x <= 0 || radius.y <= 0) return;
  // The centre is subtracted because local space has its origin at the pivot. On a 200 by 200
  // background, a point 50 to the right of the centre gives (0.5, 0).
  Vec2 in = (local - r.Center()) / radius;
  if (axisOptions == AxisOptions::Horizontal) in.y = 0;
  if (axisOptions == AxisOptions::Vertical) in.x = 0;
  const float magnitude = glm::length(in);
  // With moveThreshold 1 and a pointer 1.5 radii out, the background moves by half a radius.
  if (joystickType == JoystickType::Dynamic && magnitude > moveThreshold && bg != Area()) {
    // The background follows, so the pointer stays moveThreshold radii from its centre.
    const Vec2 shift = in / magnitude * (magnitude - moveThreshold) * radius;
    const Vec3 worldShift = bg->TransformPoint(Vec3(r.Center() + shift, 0)) - bg->TransformPoint(Vec3(r.Center(), 0));
    bg->SetPosition(bg->Position() + worldShift);
  }
  // The dead zone cuts without rescaling: with deadZone 0.2, a magnitude of 0.25 stays 0.25.
  if (magnitude <= deadZone || magnitude == 0) {
    in = Vec2(0);
  } else if (magnitude > 1) {
    in /= magnitude;
  }
  _input = in;
  if (RectTransform* h = handle.Get()) h->SetAnchoredPosition(_input * radius * handleRange);
}

void VariableJoystick::End() {
  _dragging = false;
  _input = Vec2(0);
  if (RectTransform* h = handle.Get()) h->SetAnchoredPosition(Vec2(0));
  RectTransform* bg = background.Get();
  if (joystickType != JoystickType::Fixed && bg && bg != Area()) bg->GetSceneObject().SetActive(false);
}

}  // namespace engine
