// The tween manager's cost per running tween per frame, for 1,000 to 100,000 local-position
// tweens, beside a hand-written loop that eases the same transforms the same way and beside
// tweeny (libtweeny-dev) driving the same transforms through its step callback, all in the same
// run. Counters: "ratio" manager time over hand-loop time (target: at most 2), "vs_tweeny"
// manager time over tweeny's (target: below 1), and heap allocations per manager step once the
// tweens run (target: none).
#include <benchmark/benchmark.h>

#include "platform/alloc_count.h"
#include "bench/support/cpu_clock.h"

#include <atomic>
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

#if FR_HAVE_TWEENY
#include <cstdint>  // tweeny's headers use the fixed-width integers without including it

#include <tweeny/tweeny.h>
#endif


namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kDuration = 2.0f;

// What the hand loop keeps per transform: the same data a tween needs.
struct HandTween {
  engine::Transform* target;
  engine::Vec3 from, to;
  float elapsed;
};

// The hand loop the manager is measured against: the same endless out-quad yoyo, written out.
void StepHandLoop(std::vector<HandTween>& hand) {
  for (HandTween& h : hand) {
    h.elapsed += kDt;
    if (h.elapsed >= 2 * kDuration) h.elapsed -= 2 * kDuration;
    const float loopT = h.elapsed < kDuration ? h.elapsed / kDuration : 2 - h.elapsed / kDuration;
    const float p = engine::EaseValue(engine::Ease::OutQuad, loopT);
    h.target->SetLocalPosition(h.from + (h.to - h.from) * p);
  }
}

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

#if FR_HAVE_TWEENY
  // The same motion in tweeny: out-quad over the duration, turned around at each end (yoyo),
  // each step handing the values to the transform through the tween's callback. Steps are in
  // microseconds, tweeny's integer time.
  using Tweeny = tweeny::tween<float, float, float>;
  std::vector<Tweeny> tweeny;
  std::vector<engine::Transform*> tweenyTargets;
  tweeny.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    engine::Transform& t = scene.CreateObject("W")->GetTransform();
    tweenyTargets.push_back(&t);
    tweeny.push_back(tweeny::from(0.0f, 0.0f, 0.0f)
                         .to(static_cast<float>(i % 7), 1.0f, 2.0f)
                         .during(static_cast<uint32_t>(kDuration * 1e6f))
                         .via(tweeny::easing::quadraticOut));
    tweeny.back().onStep([&t](float x, float y, float z) {
      t.SetLocalPosition(engine::Vec3(x, y, z));
      return false;
    });
  }
  const int32_t stepUs = static_cast<int32_t>(kDt * 1e6f);
#endif

  double managerNs = 0, handNs = 0, tweenyNs = 0;
  uint64_t allocations = 0, frames = 0;
  for (auto _ : state) {
    const uint64_t before = platform::AllocationCount();
    // Thread CPU time: on a shared machine the wall clock also counts waits for a core.
    const double t0 = bench::ThreadCpuNs();
    manager.Step(kDt);
    const double t1 = bench::ThreadCpuNs();
    allocations += platform::AllocationCount() - before;
    StepHandLoop(hand);
    const double t2 = bench::ThreadCpuNs();
#if FR_HAVE_TWEENY
    for (Tweeny& tw : tweeny) {
      tw.step(stepUs);
      if (tw.direction() > 0 && tw.progress() >= 1.0f) tw.backward();
      else if (tw.direction() < 0 && tw.progress() <= 0.0f) tw.forward();
    }
#endif
    const double t3 = bench::ThreadCpuNs();
    benchmark::ClobberMemory();
    managerNs += t1 - t0;
    handNs += t2 - t1;
    tweenyNs += t3 - t2;
    ++frames;
  }
  const double perTween = static_cast<double>(frames) * n;
  state.counters["manager_ns_per_tween"] = managerNs / perTween;
  state.counters["hand_ns_per_tween"] = handNs / perTween;
  state.counters["ratio"] = handNs > 0 ? managerNs / handNs : 0;
#if FR_HAVE_TWEENY
  state.counters["tweeny_ns_per_tween"] = tweenyNs / perTween;
  state.counters["vs_tweeny"] = tweenyNs > 0 ? managerNs / tweenyNs : 0;
#endif
  state.counters["allocs_per_step"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_TweenManagerVsHandLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
