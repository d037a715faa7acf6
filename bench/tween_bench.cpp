// The tween manager's cost per running tween per frame, for 10,000 and 100,000 local-position
// tweens, beside a hand-written loop that eases the same transforms the same way in the same
// run (counter "ratio": manager time over hand-loop time). Also counts heap allocations per
// manager step once the tweens run (the target is none).
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/engine.h"
#include "engine/register_types.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"


namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kDuration = 2.0f;

// What the hand loop keeps per transform: the same data a tween needs.
struct HandTween {
  engine::Transform* target;
  engine::Vec3 from, to;
  float elapsed;
};

void BM_TweenManagerVsHandLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::RegisterEngineTypes();
  engine::Engine eng;
  engine::Scene& scene = eng.NewEmptyScene("Bench");
  engine::TweenManager& manager = engine::TweenManager::Of(eng);
  std::vector<HandTween> hand;
  hand.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    engine::Transform& t = scene.CreateObject("T")->GetTransform();
    const engine::Vec3 to(static_cast<float>(i % 7), 1, 2);
    // Endless yoyo loops keep every tween running for the whole benchmark.
    engine::Tweens::LocalMove(t, to, kDuration).SetEase(engine::Ease::OutQuad).SetLoops(-1, engine::LoopType::Yoyo);
    hand.push_back({&t, engine::Vec3(0), to, 0});
  }
  manager.Step(kDt);  // every tween takes its start value

  using Clock = std::chrono::steady_clock;
  double managerNs = 0, handNs = 0;
  uint64_t allocations = 0, frames = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    const auto t0 = Clock::now();
    manager.Step(kDt);
    const auto t1 = Clock::now();
    allocations += bench::AllocationCount() - before;
    for (HandTween& h : hand) {
      h.elapsed += kDt;
      if (h.elapsed >= 2 * kDuration) h.elapsed -= 2 * kDuration;
      const float loopT = h.elapsed < kDuration ? h.elapsed / kDuration : 2 - h.elapsed / kDuration;
      const float p = engine::EaseValue(engine::Ease::OutQuad, loopT);
      h.target->SetLocalPosition(h.from + (h.to - h.from) * p);
    }
    const auto t2 = Clock::now();
    benchmark::ClobberMemory();
    managerNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    handNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    ++frames;
  }
  const double perTween = static_cast<double>(frames) * n;
  state.counters["manager_ns_per_tween"] = managerNs / perTween;
  state.counters["hand_ns_per_tween"] = handNs / perTween;
  state.counters["ratio"] = handNs > 0 ? managerNs / handNs : 0;
  state.counters["allocs_per_step"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_TweenManagerVsHandLoop)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
