// Trigger detection for a level's worth of pickups: 5,000 gems along a track and one runner
// moving at 15 units per second, one physics step at a time. The physics world (grid broad
// phase, cached shapes) is measured beside a hand-written loop that tests the runner against
// every gem, as a level without a broad phase would.
//
// Moving triggers: 50 and 500 trigger spheres bobbing above the gems, moved every step. The cost per
// moving trigger per step is the step with them moving less the step with nothing moving, beside
// the same for as many plain objects without colliders (counter "ratio"); the target is at most
// 200 ns per moving trigger and no allocation in a step.
#include <benchmark/benchmark.h>

#include "platform/alloc_count.h"
#include "bench/support/cpu_clock.h"

#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shapes.h"
#include "engine/scene_object.h"
#include "engine/transform.h"

namespace {

namespace physics = engine::physics;
using engine::CapsuleCollider;
using engine::Engine;
using engine::PhysicsWorld;
using engine::Scene;
using engine::SceneObject;
using engine::SphereCollider;
using engine::Transform;
using engine::Vec3;

constexpr int kGems = 5000;
constexpr float kStep = 0.02f;
constexpr float kSpeed = 15.0f;

struct Level {
  Engine engine;
  SceneObject* runner = nullptr;
  std::vector<Vec3> gemPositions;
  float trackLength = 0;

  Level() {
    Scene& scene = engine.NewEmptyScene("Bench");
    SceneObject* gems = scene.CreateObject("Gems");
    // Five lanes, a gem every 1.5 units along each.
    for (int i = 0; i < kGems; ++i) {
      const Vec3 p((i % 5 - 2) * 1.2f, 0.5f, (i / 5) * 1.5f);
      SceneObject* g = scene.CreateObject("Gem", gems);
      g->GetTransform().SetPosition(p);
      auto* c = g->AddComponent<SphereCollider>();
      c->SetRadius(0.4f);
      c->SetIsTrigger(true);
      gemPositions.push_back(p);
    }
    trackLength = (kGems / 5) * 1.5f;
    runner = scene.CreateObject("Runner");
    auto* cap = runner->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.4f);
    cap->SetHeight(1.8f);
    runner->GetTransform().SetPosition(Vec3(0, 0.9f, -2));
    World().FixedStep(scene, kStep);  // the first step sees every new collider once
  }
  PhysicsWorld& World() { return *engine.GetSystem<PhysicsWorld>(); }

  // The runner's next position: along the track, weaving between lanes, turning back at
  // either end (a jump back to the start would be a teleport, which no runner makes).
  Vec3 Advance(Vec3 p, int step) const {
    const int leg = static_cast<int>(step * kSpeed * kStep / (trackLength + 4));
    p.z += (leg % 2 == 0 ? 1.0f : -1.0f) * kSpeed * kStep;
    p.x = 2.4f * std::sin(step * 0.05f);
    return p;
  }
};

void BM_PhysicsWorldStep(benchmark::State& state) {
  Level level;
  Scene& scene = level.engine.GetActiveScene();
  Transform& t = level.runner->GetTransform();
  int step = 0;
  for (auto _ : state) {
    t.SetPosition(level.Advance(t.Position(), ++step));
    level.World().FixedStep(scene, kStep);
  }
}
BENCHMARK(BM_PhysicsWorldStep)->Unit(benchmark::kMicrosecond);

// The baseline: the same runner and gems, every pair tested every step, with the same
// began-to-overlap bookkeeping.
void BM_BruteForceStep(benchmark::State& state) {
  Level level;
  Transform& t = level.runner->GetTransform();
  auto* cap = level.runner->GetComponent<CapsuleCollider>();
  std::vector<physics::WorldShape> gems;
  for (const Vec3& p : level.gemPositions) gems.push_back(physics::WorldShape::Sphere(p, 0.4f));
  std::vector<char> inside(gems.size(), 0);
  int step = 0;
  size_t entries = 0;
  for (auto _ : state) {
    t.SetPosition(level.Advance(t.Position(), ++step));
    const physics::WorldShape runner = cap->ComputeWorldShape();
    for (size_t i = 0; i < gems.size(); ++i) {
      const bool now = physics::Overlap(runner, gems[i]);
      if (now && !inside[i]) ++entries;
      inside[i] = now;
    }
    benchmark::DoNotOptimize(entries);
  }
}
BENCHMARK(BM_BruteForceStep)->Unit(benchmark::kMicrosecond);

void BM_MovingTriggers(benchmark::State& state) {
  const int kMovers = static_cast<int>(state.range(0));
  Level level;
  Scene& scene = level.engine.GetActiveScene();
  std::vector<Transform*> movers, plain;
  for (int i = 0; i < kMovers; ++i) {
    const Vec3 at((i % 5 - 2) * 1.2f, 2.5f, (i / 5) * 15.0f);
    SceneObject* m = scene.CreateObject("Mover");
    m->GetTransform().SetPosition(at);
    auto* c = m->AddComponent<SphereCollider>();
    c->SetRadius(0.4f);
    c->SetIsTrigger(true);
    movers.push_back(&m->GetTransform());
    SceneObject* p = scene.CreateObject("Plain");
    p->GetTransform().SetPosition(at + Vec3(0, 20, 0));
    plain.push_back(&p->GetTransform());
  }
  level.World().FixedStep(scene, kStep);
    double movingNs = 0, plainNs = 0, idleNs = 0;
  uint64_t allocations = 0, steps = 0;
  int step = 0;
  auto bob = [&](std::vector<Transform*>& list, float base) {
    const float y = base + 0.5f * std::sin(static_cast<float>(step) * 0.3f);
    for (Transform* t : list) {
      Vec3 p = t->LocalPosition();
      p.y = y;
      t->SetLocalPosition(p);
    }
  };
  for (auto _ : state) {
    ++step;
    const uint64_t before = platform::AllocationCount();
    const double t0 = bench::ThreadCpuNs();
    bob(movers, 2.5f);
    level.World().FixedStep(scene, kStep);
    const double t1 = bench::ThreadCpuNs();
    allocations += platform::AllocationCount() - before;
    bob(plain, 22.5f);
    level.World().FixedStep(scene, kStep);
    const double t2 = bench::ThreadCpuNs();
    level.World().FixedStep(scene, kStep);
    const double t3 = bench::ThreadCpuNs();
    movingNs += (t1 - t0);
    plainNs += (t2 - t1);
    idleNs += (t3 - t2);
    ++steps;
  }
  const double n = static_cast<double>(steps) * kMovers;
  const double trigger = (movingNs - idleNs) / n, moved = (plainNs - idleNs) / n;
  state.counters["ns_per_moving_trigger"] = trigger;
  state.counters["ns_per_moved_plain_object"] = moved;
  state.counters["ratio"] = moved > 0 ? trigger / moved : 0;
  state.counters["allocs_per_step"] = steps ? static_cast<double>(allocations) / static_cast<double>(steps) : 0;
}
BENCHMARK(BM_MovingTriggers)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
