#pragma once
// Screen points and UI rectangles. Screen canvases are laid out in pixel space, so for them a
// screen point is found on the rectangle's plane straight along world z and the camera argument
// plays no part; world canvases need a camera (the argument, else the canvas's world camera)
// that implements IScreenRaySource.
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class RectTransform;

struct RectTransformUtility {
  // The point of rect's plane under screenPoint, in rect's local space. False when no ray can
  // be made or the ray runs parallel to the plane.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, const Component* camera,
                                                 Vec2& localPoint);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint, const Component* camera);
  // A world point on screen: through the camera when it can project, else the pixel-space
  // mapping of screen canvases (x, y as they are).
  static Vec2 WorldToScreenPoint(const Component* camera, const Vec3& world);
};

}  // namespace engine
