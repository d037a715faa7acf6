#pragma once
// A camera as data: where it stands (its transform; it looks along its forward axis), its
// projection, and the conversions between world, viewport (0..1) and screen points (pixels,
// origin bottom-left, of the engine's screen). The GL renderer draws with ProjectionMatrix and
// WorldToCameraMatrix, which follow OpenGL's conventions.
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/engine_core.h"
#include "engine/math.h"
#include "engine/physics/physics.h"
#include "engine/render/bounds.h"
#include "engine/ui/screen_ray.h"

namespace engine {

class Camera : public Component, public IScreenRaySource {
 public:
  static constexpr std::string_view TypeName = "Camera";
  static void Describe(ClassBuilder<Camera>& c);

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height in world units
  float depth = 0;             // drawing order among cameras
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  float aspectOverride = 0;  // 0: the screen's width / height

  // The first enabled camera (in scene order) on an active object tagged "MainCamera" in the
  // running scene. Enabled cameras are listed with the engine, so this walks them, not the scene.
  static Camera* Main();

  int PixelWidth() const;
  int PixelHeight() const;
  float Aspect() const;

  // z of the results is the distance in front of the camera, in world units.
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 WorldToScreenPoint(const Vec3& world) const override;
  // screen.z (viewport.z) is the distance in front of the camera.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  // A ray from the near plane through the point.
  Ray ScreenPointToRay(const Vec2& screen) const;
  Ray ViewportPointToRay(const Vec2& viewport) const;
  bool ScreenPointToRay(Vec2 screenPoint, Vec3& origin, Vec3& direction) const override;

  Mat4 ProjectionMatrix() const;
  Mat4 WorldToCameraMatrix() const;
  FrustumPlanes CalculateFrustumPlanes() const;

  void OnEnable() override;
  void OnDisable() override;
};

// The enabled cameras of the running scene, in the order they were enabled.
class CameraList : public EngineSystem {
 public:
  static CameraList* Of(EngineCore& engine);
  void Add(Camera& camera);
  void Remove(Camera& camera);
  const std::vector<Handle<Camera>>& Cameras() const { return _cameras; }
  void SceneUnloading(Scene& scene) override { _cameras.clear(); }

 private:
  std::vector<Handle<Camera>> _cameras;
};

}  // namespace engine
