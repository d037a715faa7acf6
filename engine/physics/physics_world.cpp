#include "engine/physics/physics_world.h"

#include "engine/guard.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene_object.h"
#include "engine/tree_walk.h"

namespace engine {
namespace {

bool Contains(const std::vector<uint32_t>& v, uint32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

void EraseValue(std::vector<uint32_t>& v, uint32_t x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) {
    *it = v.back();
    v.pop_back();
  }
}

// Where the solid round shape p must move to leave x, and how far.
bool Penetration(const physics::WorldShape& p, const physics::WorldShape& x, Vec3& normal, float& depth) {
  using physics::ShapeKind;
  if (x.kind != ShapeKind::Box) {
    float s, t;
    physics::ClosestSegmentParameters(p.p0, p.p1, x.p0, x.p1, s, t);
    const Vec3 a = p.p0 + (p.p1 - p.p0) * s, b = x.p0 + (x.p1 - x.p0) * t;
    const float d = glm::length(a - b);
    depth = p.radius + x.radius - d;
    normal = d > 1e-6f ? (a - b) / d : Vec3(0, 1, 0);
    return depth > 0;
  }
  Vec3 a;
  const float d = physics::SegmentBoxDistance(x, p.p0, p.p1, &a);
  if (d > 0) {
    normal = (a - x.ClosestPoint(a)) / d;
    depth = p.radius - d;
    return depth > 0;
  }
  // The core is inside the box: leave through the nearest face.
  const Vec3 rel = a - x.center;
  float best = INFINITY;
  for (int i = 0; i < 3; ++i) {
    const float l = glm::dot(rel, x.axes[i]);
    const float gap = x.halfExtents[i] - std::fabs(l);
    if (gap < best) {
      best = gap;
      normal = x.axes[i] * (l < 0 ? -1.0f : 1.0f);
    }
  }
  depth = best + p.radius;
  return true;
}

// Radius of a ball around the shape's centre that holds the whole shape.
float BoundingRadius(const physics::WorldShape& s) {
  if (s.kind == physics::ShapeKind::Box) return glm::length(s.halfExtents);
  return s.radius + glm::length(s.p1 - s.p0) * 0.5f;
}

}  // namespace

PhysicsWorld::PhysicsWorld(float cellSize) : _grid(cellSize) {
  // Scratch of the steps, with room for a busy one, so that play does not grow them.
  _entries.reserve(kStepRoom);
  _dispatching.reserve(kStepRoom);  // the other half of the entries' swap
  _seen.reserve(kStepRoom);
  _receivers.reserve(kStepRoom);
}

PhysicsWorld::~PhysicsWorld() {
  // Transforms that outlive the world must not call into it.
  _byTransform.ForEach([&](uint32_t first) {
    if (Collider* c = _proxies[first].handle.Get()) c->GetTransform().RemoveObserver(this);
  });
}

// ---- Registration -----------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
  if (Proxy* p = Live(c.proxyId); p && p->handle.Get() == &c) return;
  uint32_t id;
  if (!_free.empty()) {
    id = _free.back();
    _free.pop_back();
  } else {
    id = static_cast<uint32_t>(_proxies.size());
    _proxies.emplace_back();
    // Room for every proxy to come back, taken while the table grows anyway.
    _free.reserve(_proxies.capacity());
  }
  Proxy& p = _proxies[id];
  Transform& t = c.GetTransform();
  p.handle = Handle<Collider>(&c);
  p.object = &c.GetSceneObject();
  p.transformSlot = t.Slot();
  p.alive = true;
  p.dirty = false;
  p.isTrigger = c.IsTrigger();
  p.turns = c.TurnsWithTransform();
  p.shape = p.stepStart = c.ComputeWorldShape();
  p.shapeBox = p.startBox = p.shape.Bounds();
  p.partners.clear();
  // Room for a few pairs now, so that a runner touching gems allocates nothing during play.
  p.partners.reserve(4);
  // A new collider is examined at the next step like one that moved, without a sweep.
  p.moved = true;
  _moved.push_back(id);
  p.path = p.shapeBox;
  _grid.Place(id, p.path);
  auto [first, inserted] = _byTransform.TryEmplace(t.Slot(), id);
  p.nextOnTransform = inserted ? UINT32_MAX : *first;
  *first = id;
  if (inserted) t.AddObserver(this);
  c.proxyId = id;
  ++_liveCount;
}

void PhysicsWorld::UnlinkTransform(uint32_t id) {
  Proxy& p = _proxies[id];
  uint32_t* first = _byTransform.Find(p.transformSlot);
  if (!first) return;
  if (*first == id) {
    if (p.nextOnTransform == UINT32_MAX) {
      _byTransform.Erase(p.transformSlot);
      if (Collider* c = p.handle.Get())
        c->GetTransform().RemoveObserver(this);
    } else {
      *first = p.nextOnTransform;
    }
  } else {
    for (uint32_t cur = *first; cur != UINT32_MAX; cur = _proxies[cur].nextOnTransform) {
      if (_proxies[cur].nextOnTransform == id) {
        _proxies[cur].nextOnTransform = p.nextOnTransform;
        break;
      }
    }
  }
  p.nextOnTransform = UINT32_MAX;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  const uint32_t id = c.proxyId;
  c.proxyId = Collider::kNoProxy;
  Proxy* p = Live(id);
  if (!p || p->handle.Get() != &c) return;
  for (uint32_t other : p->partners)
    if (Proxy* o = Live(other)) EraseValue(o->partners, id);
  p->partners.clear();
  _grid.Remove(id);
  UnlinkTransform(id);
  p->alive = false;
  p->dirty = p->moved = false;
  p->handle = {};
  p->object = nullptr;
  _free.push_back(id);
  --_liveCount;
}

void PhysicsWorld::ColliderChanged(Collider& c) {
  if (Proxy* p = Live(c.proxyId); p && p->handle.Get() == &c) MarkDirty(c.proxyId);
}

void PhysicsWorld::AddBody(Rigidbody& b) {
  Handle<Rigidbody> h(&b);
  if (std::find(_bodies.begin(), _bodies.end(), h) == _bodies.end()) _bodies.push_back(h);
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
  Handle<Rigidbody> h(&b);
  _bodies.erase(std::remove_if(_bodies.begin(), _bodies.end(), [&](const auto& x) { return x == h || !x; }),
                _bodies.end());
}

void PhysicsWorld::SceneUnloading(Scene&) {
  // Everything goes at once; the colliders' disable hooks that follow find nothing to remove.
  _byTransform.ForEach([&](uint32_t first) {
    if (Collider* c = _proxies[first].handle.Get()) c->GetTransform().RemoveObserver(this);
  });
  for (Proxy& p : _proxies)
    if (Collider* c = p.handle.Get()) c->proxyId = Collider::kNoProxy;
  _proxies.clear();
  _free.clear();
  _dirty.clear();
  _moved.clear();
  _byTransform.Clear();
  _bodies.clear();
  _entries.clear();
  _grid.Clear();
  _liveCount = 0;
}

void PhysicsWorld::ObjectDestroying(SceneObject& object) {
  // The disable hooks have already removed these; this only catches a collider whose class
  // overrode the hooks without calling ours. A plain walk (no recursion, no lists built).
  detail::WalkDepthFirst(object, [this](SceneObject& o) {
    for (const auto& c : o.Components()) {
      if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->proxyId != Collider::kNoProxy)
        RemoveCollider(*collider);
      else if (auto* body = dynamic_cast<Rigidbody*>(c.get()))
        RemoveBody(*body);
    }
    return true;
  });
}

// ---- Keeping shapes current -------------------------------------------------------------------

void PhysicsWorld::TransformChanged(Transform& t) {
  const uint32_t* first = _byTransform.Find(t.Slot());
  if (!first) return;
  for (uint32_t id = *first; id != UINT32_MAX; id = _proxies[id].nextOnTransform) MarkDirty(id);
}

void PhysicsWorld::TransformRotated(Transform& t) {
  const uint32_t* first = _byTransform.Find(t.Slot());
  if (!first) return;
  for (uint32_t id = *first; id != UINT32_MAX; id = _proxies[id].nextOnTransform)
    if (_proxies[id].turns) MarkDirty(id);
}

void PhysicsWorld::MarkDirty(uint32_t id) {
  Proxy& p = _proxies[id];
  if (p.dirty) return;
  p.dirty = true;
  _dirty.push_back(id);
}

void PhysicsWorld::Sync(uint32_t id) {
  Proxy* p = Live(id);
  if (!p || !p->dirty) return;
  p->dirty = false;
  Collider* c = p->handle.Get();
  if (!c) return;
  const physics::WorldShape shape = c->ComputeWorldShape();
  const bool trigger = c->IsTrigger();
  p->turns = c->TurnsWithTransform();  // settings (a sphere's centre) may have changed
  if (physics::SameShape(shape, p->shape) && trigger == p->isTrigger) return;  // e.g. a sphere spinning in place
  p->shape = shape;
  p->isTrigger = trigger;
  if (!p->moved) {
    p->moved = true;
    _moved.push_back(id);
  }
  // Until the step, the grid holds the whole path, so that two movers find each other.
  p->shapeBox = shape.Bounds();
  p->path = p->startBox.Union(p->shapeBox);
  _grid.Place(id, p->path);
}

void PhysicsWorld::SyncTransforms() {
  for (size_t i = 0; i < _dirty.size(); ++i) Sync(_dirty[i]);
  _dirty.clear();
}

void PhysicsWorld::Teleported(Transform& t) {
  detail::WalkDepthFirst(t.GetSceneObject(), [this](SceneObject& o) {
    TeleportProxies(o.GetTransform());
    return true;
  });
}

void PhysicsWorld::TeleportProxies(Transform& t) {
  if (const uint32_t* first = _byTransform.Find(t.Slot())) {
    for (uint32_t id = *first; id != UINT32_MAX; id = _proxies[id].nextOnTransform) {
      Proxy& p = _proxies[id];
      Collider* c = p.handle.Get();
      if (!p.alive || !c) continue;
      // The step starts from the new place: the sweep sees no path, the overlap test the place.
      p.shape = p.stepStart = c->ComputeWorldShape();
      p.shapeBox = p.startBox = p.shape.Bounds();
      p.isTrigger = c->IsTrigger();
      if (!p.moved) {
        p.moved = true;
        _moved.push_back(id);
      }
      p.path = p.shapeBox;
      _grid.Place(id, p.path);
    }
  }
}

// ---- The step ---------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(Scene&, float dt) {
  for (size_t i = 0; i < _bodies.size(); ++i) {
    Rigidbody* b = _bodies[i].Get();
    if (b && b->IsActiveAndEnabled()) b->Step(dt, gravity);
  }
  SyncTransforms();
  ResolveSolids();
  SyncTransforms();
  FindEntries();
  for (uint32_t id : _moved) {
    Proxy* p = Live(id);
    if (!p || !p->moved) continue;
    p->moved = false;
    p->stepStart = p->shape;
    p->path = p->startBox = p->shapeBox;
    _grid.Place(id, p->path);
  }
  _moved.clear();
  Dispatch();
}

void PhysicsWorld::ResolveSolids() {
  for (size_t i = 0; i < _bodies.size(); ++i) {
    Rigidbody* b = _bodies[i].Get();
    if (!b || b->isKinematic || !b->IsActiveAndEnabled()) continue;
    const uint32_t* first = _byTransform.Find(b->GetTransform().Slot());
    if (!first) continue;
    Vec3 push(0);
    Vec3 velocity = b->velocity;
    for (uint32_t id = *first; id != UINT32_MAX; id = _proxies[id].nextOnTransform) {
      const Proxy& p = _proxies[id];
      if (p.isTrigger || p.shape.kind == physics::ShapeKind::Box) continue;
      physics::WorldShape moved = p.shape.Translated(push);
      _grid.Query(moved.Bounds(), [&](uint32_t xid) {
        const Proxy* x = Live(xid);
        if (!x || xid == id || x->isTrigger || x->object == p.object) return;
        Vec3 n(0.0f);
        float depth;
        if (!Penetration(moved, x->shape, n, depth)) return;
        push += n * depth;
        moved = moved.Translated(n * depth);
        const float into = glm::dot(velocity, n);
        if (into < 0) velocity -= n * into;
      });
    }
    if (push != Vec3(0)) {
      b->GetTransform().SetPosition(b->GetTransform().Position() + push);
      b->velocity = velocity;
    }
  }
}

bool PhysicsWorld::Sweep(const Proxy& m, const Proxy& x) const {
  // In x's frame, m's centre moves from c0 to c1. Sub-steps no longer than the larger inscribed
  // radius: a shape whose centre path crosses the other one is then inside it at some sub-step,
  // however thin the other is. Only the stretch of the path within reach of x is sampled.
  const Vec3 dm = m.shape.center - m.stepStart.center;
  const Vec3 dx = x.moved ? x.shape.center - x.stepStart.center : Vec3(0);
  const Vec3 rel = dm - dx;
  const float distance = glm::length(rel);
  if (distance < 1e-6f || distance > maxSweepDistance) return false;
  const Vec3 c0 = m.stepStart.center - x.stepStart.center;
  const float reach = BoundingRadius(m.shape) + BoundingRadius(x.shape);
  const float along = glm::dot(-c0, rel) / distance;  // closest approach to x's centre
  const Vec3 nearest = c0 + rel * std::clamp(along / distance, 0.0f, 1.0f);
  if (glm::length(nearest) > reach) return false;
  const float from = std::clamp((along - reach) / distance, 0.0f, 1.0f);
  const float to = std::clamp((along + reach) / distance, 0.0f, 1.0f);
  const float step = std::max({m.shape.SmallestExtent(), x.shape.SmallestExtent(), 0.01f}) / distance;
  const int n = std::min(1024, static_cast<int>(std::ceil((to - from) / step)) + 1);
  for (int i = 0; i <= n; ++i) {
    const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(n);
    if (t <= 0 || t >= 1) continue;  // the ends were tested already
    const float back = 1.0f - t;
    if (physics::Overlap(m.shape.Translated(-dm * back), x.shape.Translated(-dx * back))) return true;
  }
  return false;
}

void PhysicsWorld::Forget(uint32_t id, uint32_t partner) {
  EraseValue(_proxies[id].partners, partner);
  EraseValue(_proxies[partner].partners, id);
}

void PhysicsWorld::FindEntries() {
  std::vector<uint32_t>& seen = _seen;
  auto test = [&](uint32_t mid, uint32_t xid) {
    Proxy& m = _proxies[mid];
    Proxy& x = _proxies[xid];
    // Paths whose boxes are apart neither overlap now nor crossed within the step (shapes only
    // translate between their two places). The query has dropped those already; partners it
    // dropped are forgotten below.
    if (m.object == x.object) return;
    const bool was = Contains(m.partners, xid);
    if (!m.isTrigger && !x.isTrigger) {
      if (was) Forget(mid, xid);
      return;
    }
    if (physics::Overlap(m.shape, x.shape)) {
      if (was) return;
      m.partners.push_back(xid);
      x.partners.push_back(mid);
      _entries.push_back({m.handle, x.handle});
    } else if (was) {
      Forget(mid, xid);
    } else if (Sweep(m, x)) {
      _entries.push_back({m.handle, x.handle});  // passed through within the step
    }
  };
  for (size_t i = 0; i < _moved.size(); ++i) {
    const uint32_t id = _moved[i];
    Proxy* m = Live(id);
    if (!m || !m->moved) continue;
    seen.clear();
    // Only a collider with partners needs to know which neighbours the query saw.
    const bool hadPartners = !m->partners.empty();
    // Neighbours whose paths' boxes are apart from this one's cannot have met it in the step;
    // the grid drops them without a look at their proxies.
    _grid.QueryOverlapping(m->path, [&](uint32_t xid) {
      Proxy* x = Live(xid);
      if (xid == id || !x) return;
      if (hadPartners) seen.push_back(xid);
      if (x->moved && xid < id) return;  // tested from x's side
      test(id, xid);
    });
    // Partners now out of reach of the query stopped overlapping.
    for (size_t k = 0; hadPartners && k < _proxies[id].partners.size();) {
      const uint32_t xid = _proxies[id].partners[k];
      const Proxy& x = _proxies[xid];
      if (!Contains(seen, xid) && !(x.moved && xid < id)) {
        Forget(id, xid);
        continue;
      }
      ++k;
    }
  }
}

void PhysicsWorld::Dispatch() {
  if (_entries.empty()) return;
  _dispatching.clear();
  _dispatching.swap(_entries);
  // Handlers cannot start another dispatch, so the scratch list is safe to reuse.
  std::vector<Handle<Component>>& receivers = _receivers;
  auto notify = [&](Collider& self, const Handle<Collider>& other) {
    receivers.clear();
    for (const auto& c : self.GetSceneObject().Components())
      if (c->Hooks() & kHookOnTriggerEnter) receivers.emplace_back(c.get());
    for (const auto& h : receivers) {
      Component* c = h.Get();
      Collider* o = other.Get();
      if (!o) return;
      if (!c || !c->Life().awoken || c->Life().destroyed || !c->IsActiveAndEnabled()) continue;
      Guarded(*c, "OnTriggerEnter", [c, o] { c->OnTriggerEnter(*o); });
    }
  };
  for (const Entry& e : _dispatching) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b || !a->IsActiveAndEnabled() || !b->IsActiveAndEnabled()) continue;
    notify(*a, e.b);
    if (Collider* a2 = e.a.Get(); a2 && e.b.Get() && a2->IsActiveAndEnabled()) notify(*e.b.Get(), e.a);
  }
  _dispatching.clear();
}

bool PhysicsWorld::AreTouching(const Collider& a, const Collider& b) const {
  if (a.proxyId >= _proxies.size() || b.proxyId >= _proxies.size()) return false;
  return Contains(_proxies[a.proxyId].partners, b.proxyId);
}

// ---- Queries ----------------------------------------------------------------------------------

template <class F>
void PhysicsWorld::ForEachCandidate(const physics::Aabb& box, int layerMask, QueryTriggers triggers, F&& f) {
  SyncTransforms();
  _grid.Query(box, [&](uint32_t id) {
    Proxy* p = Live(id);
    if (!p || (triggers == QueryTriggers::Ignore && p->isTrigger)) return;
    if (!p->shapeBox.Overlaps(box)) return;
    Collider* c = p->handle.Get();
    if (!c || !layers::InMask(c->GetSceneObject().Layer(), layerMask)) return;
    f(*p, *c);
  });
}

template <class F>
void PhysicsWorld::ForEachRayCandidate(const Vec3& origin, const Vec3& dir, float maxDistance, const float& cutoff,
                                       int layerMask, QueryTriggers triggers, F&& f) {
  SyncTransforms();
  _grid.QueryRay(origin, dir, maxDistance, cutoff, [&](uint32_t id) {
    Proxy* p = Live(id);
    if (!p || (triggers == QueryTriggers::Ignore && p->isTrigger)) return;
    if (!p->shapeBox.RayEntry(origin, dir, cutoff)) return;
    Collider* c = p->handle.Get();
    if (!c || !layers::InMask(c->GetSceneObject().Layer(), layerMask)) return;
    f(*p);
  });
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 int layerMask, QueryTriggers triggers) {
  std::vector<RaycastHit> hits;
  const float len = glm::length(direction);
  if (len < 1e-8f || !(maxDistance >= 0)) return hits;
  const Vec3 dir = direction / len;
  ForEachRayCandidate(origin, dir, maxDistance, maxDistance, layerMask, triggers, [&](Proxy& p) {
    if (auto h = physics::Raycast(p.shape, origin, dir, maxDistance))
      hits.push_back({h->distance, h->point, h->normal, p.handle});
  });
  std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
  return hits;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                int layerMask, QueryTriggers triggers) {
  const float len = glm::length(direction);
  if (len < 1e-8f || !(maxDistance >= 0)) return std::nullopt;
  const Vec3 dir = direction / len;
  // Only the nearest hit: the walk stops at the cells beyond it, and nothing is sorted.
  std::optional<RaycastHit> best;
  float cutoff = maxDistance;
  ForEachRayCandidate(origin, dir, maxDistance, cutoff, layerMask, triggers, [&](Proxy& p) {
    auto h = physics::Raycast(p.shape, origin, dir, cutoff);
    if (h && (!best || h->distance < best->distance)) {
      best = RaycastHit{h->distance, h->point, h->normal, p.handle};
      cutoff = h->distance;
    }
  });
  return best;
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance, int layerMask, QueryTriggers triggers) {
  const float len = glm::length(direction);
  if (len < 1e-8f || !(maxDistance >= 0)) return std::nullopt;
  const Vec3 dir = direction / len;
  SyncTransforms();
  // The box the sphere sweeps, cut to where colliders are (an endless cast has an end there).
  float reach = maxDistance;
  if (_grid.HasContent()) {
    const physics::Aabb content = _grid.ContentBounds().Expanded(std::fabs(radius));
    float far = 0;
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 at((corner & 1) ? content.max.x : content.min.x, (corner & 2) ? content.max.y : content.min.y,
                    (corner & 4) ? content.max.z : content.min.z);
      far = std::max(far, glm::dot(at - origin, dir));
    }
    reach = std::min(reach, std::max(0.0f, far));
  } else {
    reach = 0;
  }
  const physics::Aabb box =
      physics::Aabb{glm::min(origin, origin + dir * reach), glm::max(origin, origin + dir * reach)}.Expanded(std::fabs(radius));
  // Large colliders (the ground) are visited whatever the box and tested over the whole cast.
  std::optional<RaycastHit> best;
  _grid.Query(box, [&](uint32_t id) {
    Proxy* p = Live(id);
    if (!p || (triggers == QueryTriggers::Ignore && p->isTrigger)) return;
    const float limit = best ? best->distance : maxDistance;
    if (!p->shapeBox.Expanded(radius).RayEntry(origin, dir, limit)) return;
    Collider* c = p->handle.Get();
    if (!c || !layers::InMask(c->GetSceneObject().Layer(), layerMask)) return;
    auto h = physics::SphereCast(p->shape, origin, radius, dir, limit);
    if (h && (!best || h->distance < best->distance)) best = RaycastHit{h->distance, h->point, h->normal, p->handle};
  });
  return best;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                                   QueryTriggers triggers) {
  std::vector<Collider*> out;
  const physics::WorldShape sphere = physics::WorldShape::Sphere(center, radius);
  ForEachCandidate(sphere.Bounds(), layerMask, triggers, [&](Proxy& p, Collider& c) {
    if (physics::Overlap(sphere, p.shape)) out.push_back(&c);
  });
  return out;
}

}  // namespace engine
