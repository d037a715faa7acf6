/*
 * Each frame moves the camera part of the way to the target plus an offset, then turns it part of
 * the way to face the target. Both fractions are a speed times the frame time. The move comes
 * first because the look direction is taken from the new position.
 */
#include "game/camera_following.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "engine/value_codec.h"

namespace game {

void CameraFollowing::Describe(engine::ClassBuilder<CameraFollowing>& c) {
  c.Setting("currentTarget", &CameraFollowing::currentTarget);
  c.Setting("offset", &CameraFollowing::offset);
  c.Setting("smoothSpeed", &CameraFollowing::smoothSpeed);
  c.Setting("smoothSpeedRotation", &CameraFollowing::smoothSpeedRotation);
}

namespace {
// Normalised linear interpolation by the shorter way round.
engine::Quat Nlerp(const engine::Quat& from, engine::Quat to, float t) {
  // A quaternion and its negation are the same rotation; flipping one end on a negative dot
  // product keeps the blend on the shorter arc.
  if (glm::dot(from, to) < 0) to = -to;
  const engine::Quat q = from * (1.0f - t) + to * t;
  const float len = glm::length(q);
  return len > 1e-6f ? q / len : to;
}
}  // namespace

void CameraFollowing::LateUpdate() {
  const engine::SceneObject* target = currentTarget.Get();
  if (!target) return;
  const float dt = GetEngine().GetTime().deltaTime;
  engine::Transform& self = GetTransform();
  const engine::Vec3 targetPosition = target->GetTransform().Position();
  const engine::Vec3 desired = targetPosition + offset;
  const engine::Vec3 position = self.Position();
  const engine::Vec3 moved = position + (desired - position) * std::clamp(smoothSpeed * dt, 0.0f, 1.0f);
  self.SetPosition(moved);
  const engine::Vec3 toTarget = targetPosition - moved;
  // On top of the target there is no direction to look along.
  if (glm::length(toTarget) < 1e-6f) return;
  const engine::Quat look = engine::LookRotation(glm::normalize(toTarget), engine::Vec3(0, 1, 0));
  // At the default 2.5, a 0.02 s frame turns 5% of the way; the clamp keeps a long frame from
  // overshooting.
  self.SetRotation(Nlerp(self.Rotation(), look, std::clamp(dt * smoothSpeedRotation, 0.0f, 1.0f)));
}

}  // namespace game
