// One frame of a level with 2,000 spinning gems (each a trigger pickup with the game's idle spin:
// a new one-second additive turn every 0.1 s, about ten overlapping) and the runner carried
// through the field by its path follower, beside a hand-written loop that turns the same gem
// transforms by the same steady amount in the same run (counter "ratio": frame time over
// hand-loop time). Also counts heap allocations per steady-state frame (the target is none).
//
// The runner's lane runs between the gem columns, so no gem is picked up: a pickup creates a
// flying icon, which is not the steady state being measured.
#include <benchmark/benchmark.h>

#include "platform/alloc_count.h"

#include <chrono>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/register_types.h"
#include "engine/scene_object.h"
#include "engine/spline/spline_computer.h"
#include "engine/spline/spline_follower.h"
#include "engine/transform.h"
#include "game/gem_rotation.h"
#include "game/register_types.h"
#include "game/spline_speed_controller.h"
#include "game/trigger_collectable_gems.h"
#include "game/ui_manager.h"
#include "game/spline_follower_controller.h"

using game::GemRotation;
using game::RegisterGameTypes;
using game::SplineFollowerController;
using game::SplineSpeedController;
using game::TriggerCollectableGems;
using game::UIManager;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kGems = 2000;
constexpr int kColumns = 4;               // at x = -3, -1.5, 1.5, 3: the runner runs at x = 0
constexpr float kSpacing = 1.5f;          // along z
constexpr float kDegreesPerSecond = 150;  // what ten overlapping 15-degree turns a second give

struct Level {
  engine::Engine eng;
  std::vector<engine::Transform*> gems;
};

void Build(Level& level) {
  engine::Scene& scene = level.eng.NewEmptyScene("Gems");
  const float length = kGems / kColumns * kSpacing;
  engine::SceneObject* path = scene.CreateObject("Path");
  path->AddComponent<engine::SplineComputer>()->SetPoints({{0, 0, -5}, {0, 0, length * 0.5f}, {0, 0, length + 5}});
  engine::SceneObject* follower = scene.CreateObject("Follower");
  auto* f = follower->AddComponent<engine::SplineFollower>();
  f->spline = path->GetComponent<engine::SplineComputer>();
  f->follow = false;
  follower->AddComponent<SplineFollowerController>();
  follower->AddComponent<SplineSpeedController>();
  engine::SceneObject* runner = scene.CreateObject("Character", follower);
  runner->SetTag("Player");
  runner->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  runner->AddComponent<engine::Rigidbody>()->isKinematic = true;

  const float xs[kColumns] = {-3.0f, -1.5f, 1.5f, 3.0f};
  level.gems.reserve(kGems);
  for (int i = 0; i < kGems; ++i) {
    engine::SceneObject* gem = scene.CreateObject("Gem");
    gem->SetTag("Gem");
    gem->GetTransform().SetPosition({xs[i % kColumns], 0.5f, static_cast<float>(i / kColumns) * kSpacing});
    auto* c = gem->AddComponent<engine::SphereCollider>();
    c->SetRadius(0.4f);
    c->SetIsTrigger(true);
    gem->AddComponent<TriggerCollectableGems>();
    gem->AddComponent<GemRotation>();
    level.gems.push_back(&gem->GetTransform());
  }
  UIManager::currentState = UIManager::GameState::Game;
  // Every gem past its 1 to 5 s pause, with its ten turns running.
  for (int i = 0; i < 10 * 60; ++i) level.eng.Frame(kDt);
}

void BM_SpinningGemsFrameVsHandLoop(benchmark::State& state) {
  engine::RegisterEngineTypes();
  RegisterGameTypes();
  Level level;
  Build(level);
  const engine::Vec3 up(0, 1, 0);
  using Clock = std::chrono::steady_clock;
  double frameNs = 0, handNs = 0;
  uint64_t allocations = 0, lateAllocations = 0, frames = 0;
  for (auto _ : state) {
    const uint64_t before = platform::AllocationCount();
    const auto t0 = Clock::now();
    level.eng.Frame(kDt);
    const auto t1 = Clock::now();
    allocations += platform::AllocationCount() - before;
    if (frames >= 300) lateAllocations += platform::AllocationCount() - before;
    for (engine::Transform* t : level.gems) t->Rotate(up, kDegreesPerSecond * kDt, engine::Space::World);
    const auto t2 = Clock::now();
    benchmark::ClobberMemory();
    frameNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    handNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    ++frames;
  }
  const double perGem = static_cast<double>(frames) * kGems;
  state.counters["frame_ns_per_gem"] = frameNs / perGem;
  state.counters["hand_ns_per_gem"] = handNs / perGem;
  state.counters["ratio"] = handNs > 0 ? frameNs / handNs : 0;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
  // The last 300 frames alone, once the tween table has reached its size.
  state.counters["late_allocs"] = static_cast<double>(lateAllocations);
  state.counters["picked_up"] = TriggerCollectableGems::gemsAmount;
}
BENCHMARK(BM_SpinningGemsFrameVsHandLoop)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
