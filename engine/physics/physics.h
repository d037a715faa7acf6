#pragma once
// Scene queries against the colliders of the running engine's physics world: rays, sphere casts
// and sphere overlaps, filtered by layer mask (bit n stands for SceneObject::Layer() == n).
#include <limits>
#include <optional>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class PhysicsWorld;

struct RaycastHit {
  float distance = 0;
  Vec3 point{0};
  Vec3 normal{0};
  Handle<Collider> collider;

  Collider* GetCollider() const;
  Transform* GetTransform() const;
  Rigidbody* GetRigidbody() const;
};

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Whether queries see trigger colliders.
enum class QueryTriggers { Collide, Ignore };

namespace layers {
constexpr int kDefault = 0;
constexpr int kIgnoreRaycast = 2;
constexpr int kAll = ~0;
// Every layer but "Ignore Raycast": what queries use unless told otherwise.
constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycast);
inline bool InMask(int layer, int mask) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1) != 0; }
}  // namespace layers

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The same queries as PhysicsWorld's, on the running engine.
class Physics {
 public:
  static PhysicsWorld* World();

  static std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                           int layerMask = layers::kDefaultRaycastLayers,
                                           QueryTriggers triggers = QueryTriggers::Collide);
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = layers::kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                            int layerMask = layers::kDefaultRaycastLayers,
                                            QueryTriggers triggers = QueryTriggers::Collide);
  static std::optional<RaycastHit> SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                              float maxDistance = kInfinity,
                                              int layerMask = layers::kDefaultRaycastLayers,
                                              QueryTriggers triggers = QueryTriggers::Collide);
  static bool CheckSphere(const Vec3& center, float radius, int layerMask = layers::kDefaultRaycastLayers,
                          QueryTriggers triggers = QueryTriggers::Collide);
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                              int layerMask = layers::kAll,
                                              QueryTriggers triggers = QueryTriggers::Collide);
};

}  // namespace engine
