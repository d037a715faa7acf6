#pragma once
// Colliders: a box, a sphere or a capsule placed on a scene object, following its transform
// (world scale included). A trigger collider reports entries to the trigger-enter hooks of both
// objects; a solid one stops dynamic rigid bodies (see physics_world.h for what that means).
// Colliders take part while they are enabled and their object is active in the hierarchy.
#include <cstdint>
#include <optional>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/physics/shapes.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
struct RaycastHit;

class Collider : public Component {
 public:
  static constexpr std::string_view TypeName = "Collider";
  static void Describe(ClassBuilder<Collider>& c);

  bool IsTrigger() const { return _isTrigger; }
  void SetIsTrigger(bool trigger);
  const Vec3& Center() const { return _center; }
  void SetCenter(const Vec3& center);

  // The rigid body this collider moves with: on its object or the nearest parent.
  Rigidbody* AttachedRigidbody() const;
  // The shape in world space as it stands now (not the physics world's cached copy).
  virtual physics::WorldShape ComputeWorldShape() const = 0;
  // Whether the world shape changes when the transform turns in place (position and scale kept).
  virtual bool TurnsWithTransform() const { return true; }
  physics::Aabb Bounds() const { return ComputeWorldShape().Bounds(); }
  // A ray against this collider alone (direction need not be unit).
  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance) const;
  Vec3 ClosestPoint(const Vec3& point) const { return ComputeWorldShape().ClosestPoint(point); }

  void OnEnable() override;
  void OnDisable() override;

  // Bookkeeping of the physics world.
  static constexpr uint32_t kNoProxy = UINT32_MAX;
  uint32_t proxyId = kNoProxy;

 protected:
  // Shape settings changed: the physics world re-reads the shape at its next step.
  void ShapeChanged();

 private:
  PhysicsWorld* World() const;
  bool _isTrigger = false;
  Vec3 _center{0};
};

class BoxCollider : public Collider {
 public:
  static constexpr std::string_view TypeName = "BoxCollider";
  static void Describe(ClassBuilder<BoxCollider>& c);

  const Vec3& Size() const { return _size; }
  void SetSize(const Vec3& size);
  physics::WorldShape ComputeWorldShape() const override;

 private:
  Vec3 _size{1};
};

class SphereCollider : public Collider {
 public:
  static constexpr std::string_view TypeName = "SphereCollider";
  static void Describe(ClassBuilder<SphereCollider>& c);

  float Radius() const { return _radius; }
  void SetRadius(float radius);
  physics::WorldShape ComputeWorldShape() const override;
  bool TurnsWithTransform() const override { return Center() != Vec3(0); }

 private:
  float _radius = 0.5f;
};

// Axis of a capsule in its object's local space: 0 x, 1 y, 2 z.
class CapsuleCollider : public Collider {
 public:
  static constexpr std::string_view TypeName = "CapsuleCollider";
  static void Describe(ClassBuilder<CapsuleCollider>& c);

  float Radius() const { return _radius; }
  void SetRadius(float radius);
  // Full height, end to end, including both caps.
  float Height() const { return _height; }
  void SetHeight(float height);
  int Direction() const { return _direction; }
  void SetDirection(int axis);
  physics::WorldShape ComputeWorldShape() const override;

 private:
  float _radius = 0.5f;
  float _height = 2;
  int _direction = 1;
};

}  // namespace engine
