// One frame of a scene of 10,000 objects with 3 components each that have frame hooks, as time
// per hook call, beside a hand-written loop calling the same hooks on the same components.
// Also counts heap allocations per frame (the target is none). BM_FrameOverHandLoop runs the two
// in turns in each iteration and prints the ratio (the target is at most 2).
#include <benchmark/benchmark.h>

#include "platform/alloc_count.h"
#include "bench/support/cpu_clock.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/engine.h"
#include "engine/register_types.h"
#include "engine/scene_object.h"


namespace {

class Spinner : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "BenchSpinner";
  void Update() override { value += 1.0f; }
  float value = 0;
};
class Counter : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "BenchCounter";
  void Update() override { ++count; }
  int count = 0;
};
class Blinker : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "BenchBlinker";
  void Update() override { on = !on; }
  bool on = false;
};

constexpr int kObjects = 10000;
// 10,000 objects times 3 components gives 30,000 hook calls per frame, the divisor behind both
// benchmarks' time per hook.
constexpr int kHooks = kObjects * 3;

struct World {
  engine::Engine engine;
  std::vector<engine::Component*> components;
  World() {
    engine::RegisterEngineTypes();
    engine.NewEmptyScene();
    auto& scene = engine.GetActiveScene();
    for (int i = 0; i < kObjects; ++i) {
      auto* o = scene.CreateObject("o");
      components.push_back(o->AddComponent<Spinner>());
      components.push_back(o->AddComponent<Counter>());
      components.push_back(o->AddComponent<Blinker>());
    }
    engine.Frame(1 / 60.0f);  // first-frame hooks
  }
};

void BM_EngineFrame(benchmark::State& state) {
  World w;
  uint64_t allocations = 0, frames = 0;
  for (auto _ : state) {
    // The counter is read right around Frame, which keeps allocations made by the benchmark loop
    // itself out of the sum.
    const uint64_t before = platform::AllocationCount();
    w.engine.Frame(1 / 60.0f);
    allocations += platform::AllocationCount() - before;
    ++frames;
  }
  // The rate is hooks per second and kInvert turns it into seconds per hook: 100 frames in 0.03 s
  // are 3,000,000 hooks, so 1e-8 s, or 10 ns, each.
  state.counters["ns_per_hook"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kHooks,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

void BM_HandLoop(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    // Calls go through the base pointer, so the baseline pays for virtual dispatch but not for the
    // engine's frame work.
    for (engine::Component* c : w.components) c->Update();
    // Makes the compiler treat the components' fields as observed, so the updates cannot be
    // dropped or merged across iterations.
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_hook"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kHooks,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HandLoop)->Unit(benchmark::kMicrosecond);

// The frame and the hand loop in turns on the thread's CPU clock; the ratio is the median of the
// iterations' ratios, so a core taken away for a moment does not count.
void BM_FrameOverHandLoop(benchmark::State& state) {
  World w;
  std::vector<double> ratios;
  for (auto _ : state) {
    const double t0 = bench::ThreadCpuNs();
    w.engine.Frame(1 / 60.0f);
    const double t1 = bench::ThreadCpuNs();
    for (engine::Component* c : w.components) c->Update();
    benchmark::ClobberMemory();
    const double t2 = bench::ThreadCpuNs();
    ratios.push_back((t1 - t0) / (t2 - t1));
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["frame_over_hand_loop"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}
BENCHMARK(BM_FrameOverHandLoop)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
