/*
 * Finds where a screen point falls on a UI rectangle by cutting the rectangle's plane with a ray,
 * then reads the hit in local space. CameraFor decides whether a camera has to supply that ray,
 * and the containment test builds on the same path.
 */
#include "engine/ui/rect_transform_utility.h"

#include <cmath>

#include "engine/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_ray.h"

namespace engine {
namespace {
const IScreenRaySource* RaySource(const Component* c) { return dynamic_cast<const IScreenRaySource*>(c); }

// A null result has two meanings, so worldCanvas tells them apart: false means no camera is needed
// (also when there is no canvas), true means one was needed and none could cast rays.
const IScreenRaySource* CameraFor(const RectTransform& rect, const Component* camera, bool& worldCanvas) {
  Canvas* canvas = rect.GetSceneObject().GetComponentInParent<Canvas>(true);
  worldCanvas = canvas && canvas->RootCanvas().renderMode == RenderMode::WorldSpace;
  if (!worldCanvas) return nullptr;
  if (const auto* s = RaySource(camera)) return s;
  return RaySource(canvas->RootCanvas().WorldCamera());
}
}  // namespace

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint,
                                                              const Component* camera, Vec2& localPoint) {
  bool worldCanvas = false;
  const IScreenRaySource* source = CameraFor(rect, camera, worldCanvas);
  Vec3 origin(screenPoint, 0), direction(0, 0, 1);
  if (worldCanvas && (!source || !source->ScreenPointToRay(screenPoint, origin, direction))) return false;
  const Vec3 normal = rect.Rotation() * Vec3(0, 0, 1);
  const float denom = glm::dot(direction, normal);
  if (std::fabs(denom) < 1e-6f) return false;
  // t may be negative, so a screen canvas element at z = -5 is still hit from the ray's start at z
  // = 0, with t = -5.
  const float t = glm::dot(rect.Position() - origin, normal) / denom;
  const Vec3 local = rect.InverseTransformPoint(origin + direction * t);
  localPoint = Vec2(local.x, local.y);
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint,
                                                        const Component* camera) {
  Vec2 local;
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) && rect.GetRect().Contains(local);
}

Vec2 RectTransformUtility::WorldToScreenPoint(const Component* camera, const Vec3& world) {
  if (const auto* s = RaySource(camera)) return Vec2(s->WorldToScreenPoint(world));
  return Vec2(world.x, world.y);
}

}  // namespace engine
