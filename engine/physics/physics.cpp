/*
 * Answers scene queries by passing them to the physics world of the current engine, and resolves
 * what a hit refers to. Without an engine or a physics world, queries report nothing found instead
 * of failing. Hits carry a handle to the collider, which the accessors resolve on each call.
 */
#include "engine/physics/physics.h"

#include "engine/engine_core.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene_object.h"

namespace engine {

Collider* RaycastHit::GetCollider() const { return collider.Get(); }

Transform* RaycastHit::GetTransform() const {
  Collider* c = collider.Get();
  return c ? &c->GetTransform() : nullptr;
}

// Looked up at call time, so the answer follows the present hierarchy, not the one at the moment
// of the hit.
Rigidbody* RaycastHit::GetRigidbody() const {
  Collider* c = collider.Get();
  return c ? c->AttachedRigidbody() : nullptr;
}

PhysicsWorld* Physics::World() {
  EngineCore* e = EngineCore::CurrentOrNull();
  return e ? e->GetSystem<PhysicsWorld>() : nullptr;
}

std::optional<RaycastHit> Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                           int layerMask, QueryTriggers triggers) {
  PhysicsWorld* w = World();
  // The world syncs dirty colliders first, so moves made since the last step count.
  return w ? w->Raycast(origin, direction, maxDistance, layerMask, triggers) : std::nullopt;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggers triggers) {
  auto h = Raycast(origin, direction, maxDistance, layerMask, triggers);
  // On a miss the caller's hit keeps its old contents.
  if (h) hit = *h;
  return h.has_value();
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            int layerMask, QueryTriggers triggers) {
  PhysicsWorld* w = World();
  // Hits come back sorted, nearest first.
  return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}

std::optional<RaycastHit> Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                              float maxDistance, int layerMask, QueryTriggers triggers) {
  PhysicsWorld* w = World();
  return w ? w->SphereCast(origin, radius, direction, maxDistance, layerMask, triggers) : std::nullopt;
}

bool Physics::CheckSphere(const Vec3& center, float radius, int layerMask, QueryTriggers triggers) {
  // The mask is passed on explicitly because the defaults differ: a collider on layer 2 is skipped
  // by this method's default but found by OverlapSphere's.
  return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                              QueryTriggers triggers) {
  PhysicsWorld* w = World();
  // These are raw pointers, unlike the handle in a hit, so don't keep them beyond the colliders'
  // lifetime.
  return w ? w->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

}  // namespace engine
