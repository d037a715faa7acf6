/*
 * Converts points between world, viewport and screen space, builds picking rays, and produces the
 * matrices and frustum planes for a view. Enabled cameras enter the engine's CameraList and leave
 * it when disabled; Main picks from that list. The screen conversions only scale by the pixel size
 * and pass through the viewport ones, which must stay exact inverses of each other.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine_core.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/value_codec.h"

namespace engine {

void Camera::Describe(ClassBuilder<Camera>& c) {
  c.Setting("fieldOfView", &Camera::fieldOfView);
  c.Setting("nearClipPlane", &Camera::nearClipPlane);
  c.Setting("farClipPlane", &Camera::farClipPlane);
  c.Setting("orthographic", &Camera::orthographic);
  c.Setting("orthographicSize", &Camera::orthographicSize);
  c.Setting("depth", &Camera::depth);
  c.Setting("backgroundColor", &Camera::backgroundColor);
  c.Setting("aspectOverride", &Camera::aspectOverride);
}

namespace {
// Whether a comes before b in scene order (depth first from the roots).
bool SceneOrderBefore(const SceneObject& a, const SceneObject& b) {
  // Paths are gathered from leaf to root and compared in reverse. Path 0,2 sorts before 1, and a
  // parent at 0 sorts before its child at 0,2 because a prefix is smaller.
  std::vector<int> pa, pb;
  for (const SceneObject* o = &a; o; o = o->Parent()) pa.push_back(o->SiblingIndex());
  for (const SceneObject* o = &b; o; o = o->Parent()) pb.push_back(o->SiblingIndex());
  return std::lexicographical_compare(pa.rbegin(), pa.rend(), pb.rbegin(), pb.rend());
}
}  // namespace

CameraList* CameraList::Of(EngineCore& engine) { return engine.GetSystem<CameraList>(); }

void CameraList::Add(Camera& camera) {
  for (const auto& c : _cameras)
    if (c.Get() == &camera) return;
  _cameras.emplace_back(&camera);
}

void CameraList::Remove(Camera& camera) {
  // Handles that have become empty are swept out on the same pass.
  std::erase_if(_cameras, [&](const Handle<Camera>& c) { return !c || c.Get() == &camera; });
}

void Camera::OnEnable() {
  if (auto* list = CameraList::Of(GetCore())) list->Add(*this);
}

void Camera::OnDisable() {
  if (auto* list = CameraList::Of(GetCore())) list->Remove(*this);
}

Camera* Camera::Main() {
  EngineCore* e = EngineCore::CurrentOrNull();
  if (!e || !e->HasScene()) return nullptr;
  CameraList* list = CameraList::Of(*e);
  if (!list) return nullptr;
  Camera* found = nullptr;
  for (const auto& h : list->Cameras()) {
    Camera* c = h.Get();
    // The tag decides, together with being active; the `depth` setting plays no part here.
    if (!c || !c->IsActiveAndEnabled() || !c->GetSceneObject().CompareTag("MainCamera")) continue;
    // Several main cameras are rare; only then is scene order worked out.
    if (!found || SceneOrderBefore(c->GetSceneObject(), found->GetSceneObject())) found = c;
  }
  return found;
}

int Camera::PixelWidth() const { return GetCore().GetInput().ScreenWidth(); }
int Camera::PixelHeight() const { return GetCore().GetInput().ScreenHeight(); }

float Camera::Aspect() const {
  if (aspectOverride > 0) return aspectOverride;
  const int h = PixelHeight();
  // A screen without height gives a square aspect instead of a division by zero.
  return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.0f;
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const Transform& t = GetTransform();
  // Only rotation and position are undone, so local.z is the distance along the view direction in
  // world units, whatever the transform's scale.
  const Vec3 local = glm::inverse(t.Rotation()) * (world - t.Position());
  float halfH = orthographicSize;
  float x = local.x, y = local.y;
  if (!orthographic) {
    halfH = std::tan(glm::radians(fieldOfView) * 0.5f);
    // A point level with the camera has no perspective projection; it reports the viewport centre
    // rather than dividing by nearly zero.
    if (std::fabs(local.z) < 1e-7f) return Vec3(0.5f, 0.5f, local.z);
    x /= local.z;
    y /= local.z;
  }
  const float halfW = halfH * Aspect();
  // With a 90 degree field of view and aspect 1, halfW is 1; local (5, 0, 10) gives x = 0.5 and so
  // viewport x = 0.75. A negative z marks a point behind the camera, whose perspective x and y
  // come out mirrored.
  return Vec3(0.5f + 0.5f * x / halfW, 0.5f + 0.5f * y / halfH, local.z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec3 v = WorldToViewportPoint(world);
  return Vec3(v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z);
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
  const Transform& t = GetTransform();
  float halfH = orthographic ? orthographicSize : std::tan(glm::radians(fieldOfView) * 0.5f);
  const float halfW = halfH * Aspect();
  // Viewport z is a distance from the camera, not a depth-buffer value. Reversing the example
  // above, 0.75 gives 0.5, and multiplying by z = 10 restores 5.
  Vec3 local((viewport.x - 0.5f) * 2 * halfW, (viewport.y - 0.5f) * 2 * halfH, viewport.z);
  if (!orthographic) {
    local.x *= viewport.z;
    local.y *= viewport.z;
  }
  return t.Position() + t.Rotation() * local;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const float w = static_cast<float>(PixelWidth()), h = static_cast<float>(PixelHeight());
  return ViewportToWorldPoint(Vec3(w > 0 ? screen.x / w : 0, h > 0 ? screen.y / h : 0, screen.z));
}

Ray Camera::ViewportPointToRay(const Vec2& viewport) const {
  const Vec3 nearPoint = ViewportToWorldPoint(Vec3(viewport, nearClipPlane));
  Ray r;
  r.origin = nearPoint;
  // Orthographic rays run parallel; perspective rays fan out from the camera position, which needs
  // a nonzero nearClipPlane to yield a direction.
  r.direction = orthographic ? GetTransform().Forward() : glm::normalize(nearPoint - GetTransform().Position());
  return r;
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  const float w = static_cast<float>(PixelWidth()), h = static_cast<float>(PixelHeight());
  return ViewportPointToRay(Vec2(w > 0 ? screen.x / w : 0, h > 0 ? screen.y / h : 0));
}

bool Camera::ScreenPointToRay(Vec2 screenPoint, Vec3& origin, Vec3& direction) const {
  const Ray r = ScreenPointToRay(screenPoint);
  origin = r.origin;
  direction = r.direction;
  // True for every input, including points outside the screen.
  return true;
}

Mat4 Camera::ProjectionMatrix() const {
  if (orthographic) {
    const float h = orthographicSize, w = h * Aspect();
    return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspective(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

Mat4 Camera::WorldToCameraMatrix() const {
  // OpenGL's eye space looks along -z; ours along +z.
  const Transform& t = GetTransform();
  const Mat4 cameraToWorld = glm::translate(Mat4(1), t.Position()) * glm::mat4_cast(t.Rotation());
  // The flip is applied last, after the move into camera space: a point 10 units ahead ends at z =
  // -10, where glm's projections expect it.
  return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

FrustumPlanes Camera::CalculateFrustumPlanes() const {
  // Including the view matrix puts the planes in world space, so world-space Bounds can be tested
  // against them directly.
  return geometry::PlanesFromMatrix(ProjectionMatrix() * WorldToCameraMatrix());
}

}  // namespace engine
