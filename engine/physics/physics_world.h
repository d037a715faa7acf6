#pragma once
// The physics world: an engine system that, at every fixed step,
//   1. moves rigid bodies (pending kinematic moves, then gravity, forces, drag, constraints);
//   2. brings the cached collider shapes up to date (only those whose transform changed);
//   3. pushes dynamic bodies out of solid colliders (the simple response described below);
//   4. finds collider pairs, at least one of them a trigger, that began to overlap: a collider
//      that moved is swept from where it stood at the previous step to where it stands now, so a
//      fast runner cannot pass through a thin gate unseen;
//   5. calls the trigger-enter hooks of both objects, each with the other collider.
// Entries are collected first and dispatched after the step's bookkeeping is done, re-checking
// every handle before each call: a handler may destroy or deactivate objects, or add and remove
// colliders, without disturbing the step. A pair is reported once per entry and forgotten when
// it stops overlapping or either collider leaves (disabled, deactivated, destroyed, unloaded).
//
// Solid response: a non-kinematic body whose solid sphere or capsule collider overlaps another
// solid collider is moved out along the shortest way and loses its velocity into the surface.
// Box colliders of dynamic bodies are not pushed out. There is no friction, restitution or
// stacking; the game only needs triggers, kinematic bodies and ray casts.
#include <cstdint>
#include <optional>
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/engine_core.h"
#include "engine/physics/broad_phase.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shapes.h"
#include "engine/transform.h"

namespace engine {


class PhysicsWorld final : public EngineSystem, public TransformObserver {
 public:
  explicit PhysicsWorld(float cellSize = 4.0f);
  ~PhysicsWorld() override;

  Vec3 gravity{0, -9.81f, 0};
  // A collider that moves farther than this in one step was placed, not carried: it is not
  // swept, so a teleport does not enter every trigger between its two places.
  float maxSweepDistance = 50.0f;

  // EngineSystem.
  void FixedStep(Scene& scene, float fixedDeltaTime) override;
  void SceneUnloading(Scene& scene) override;
  void ObjectDestroying(SceneObject& object) override;
  // TransformObserver.
  void TransformChanged(Transform& t) override;
  // A sphere about its object's origin stays where it is when the object turns (a spinning gem).
  void TransformRotated(Transform& t) override;

  // Brings cached shapes up to date with the transforms (queries do this themselves).
  void SyncTransforms();
  // The colliders of this subtree were placed, not carried (Rigidbody::SetPosition): they are
  // examined at their new place at the next step, and not swept from the old one.
  void Teleported(Transform& t);

  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                    int layerMask = layers::kDefaultRaycastLayers,
                                    QueryTriggers triggers = QueryTriggers::Collide);
  // Every hit, nearest first.
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                     int layerMask = layers::kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::Collide);
  std::optional<RaycastHit> SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                       float maxDistance = kInfinity, int layerMask = layers::kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide);
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask = layers::kAll,
                                       QueryTriggers triggers = QueryTriggers::Collide);

  // Registration, from the components' enable and disable hooks.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderChanged(Collider& c);
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);

  size_t ColliderCount() const { return _liveCount; }
  // Pairs currently known to overlap (tests).
  bool AreTouching(const Collider& a, const Collider& b) const;

 private:
  // The fields a neighbour test reads come first, in the proxy's first cache line.
  struct alignas(64) Proxy {
    physics::Aabb path;  // box of the shape's way from stepStart to shape (as in the grid)
    const SceneObject* object = nullptr;  // identity only, never dereferenced
    bool alive = false;
    bool moved = false;  // shape changed since the previous step
    bool isTrigger = false;
    bool dirty = false;  // transform or settings changed since the last sync
    bool turns = true;   // the shape changes when its transform turns in place
    uint32_t transformSlot = 0;
    uint32_t nextOnTransform = UINT32_MAX;
    Handle<Collider> handle;
    physics::WorldShape shape;      // now
    physics::WorldShape stepStart;  // at the end of the previous step
    physics::Aabb shapeBox, startBox;  // their bounds
    std::vector<uint32_t> partners;  // overlapping pairs (symmetric)
  };
  struct Entry {
    Handle<Collider> a, b;
  };

  Proxy* Live(uint32_t id) { return id < _proxies.size() && _proxies[id].alive ? &_proxies[id] : nullptr; }
  void MarkDirty(uint32_t id);
  void Sync(uint32_t id);
  void Forget(uint32_t id, uint32_t partner);
  bool Sweep(const Proxy& m, const Proxy& x) const;
  void FindEntries();
  void ResolveSolids();
  void Dispatch();
  void UnlinkTransform(uint32_t id);
  void TeleportProxies(Transform& t);
  template <class F>
  void ForEachRayCandidate(const Vec3& origin, const Vec3& dir, float maxDistance, const float& cutoff, int layerMask,
                           QueryTriggers triggers, F&& f);
  template <class F>
  void ForEachCandidate(const physics::Aabb& box, int layerMask, QueryTriggers triggers, F&& f);

  physics::UniformGrid _grid;
  std::vector<Proxy> _proxies;
  std::vector<uint32_t> _free;
  std::vector<uint32_t> _dirty;
  std::vector<uint32_t> _moved;
  // Transform slot -> first proxy on that transform: a plain array by slot (object slots are
  // dense and reused), so a transform's change costs no hashing.
  class SlotIndex {
   public:
    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t* Find(uint32_t slot) { return slot < _first.size() && _first[slot] != kNone ? &_first[slot] : nullptr; }
    // The entry for slot, and whether it was new (then it holds value).
    std::pair<uint32_t*, bool> TryEmplace(uint32_t slot, uint32_t value) {
      if (slot >= _first.size()) _first.resize(slot + 1, kNone);
      const bool inserted = _first[slot] == kNone;
      if (inserted) _first[slot] = value;
      return {&_first[slot], inserted};
    }
    void Erase(uint32_t slot) { _first[slot] = kNone; }
    void Clear() { std::fill(_first.begin(), _first.end(), kNone); }
    template <class F>
    void ForEach(F&& f) const {
      for (uint32_t first : _first)
        if (first != kNone) f(first);
    }

   private:
    std::vector<uint32_t> _first;
  };
  SlotIndex _byTransform;
  std::vector<Handle<Rigidbody>> _bodies;
  std::vector<Entry> _entries;
  std::vector<Entry> _dispatching;
  std::vector<uint32_t> _seen;                  // scratch of FindEntries
  static constexpr size_t kStepRoom = 64;
  std::vector<Handle<Component>> _receivers;    // scratch of Dispatch
  size_t _liveCount = 0;
};

}  // namespace engine
