#pragma once
// What the UI needs from a camera: a world ray through a screen point (pixels, origin
// bottom-left). The renderer's camera implements it; the UI holds cameras as plain components
// and asks for this interface, so it does not depend on the renderer.
#include "engine/math.h"

namespace engine {

class IScreenRaySource {
 public:
  virtual ~IScreenRaySource() = default;
  virtual bool ScreenPointToRay(Vec2 screenPoint, Vec3& origin, Vec3& direction) const = 0;
  virtual Vec3 WorldToScreenPoint(const Vec3& world) const = 0;
};

}  // namespace engine
