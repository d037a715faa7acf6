// Whole levels of the shipped build, played by the autopilot (release build, from the source
// folder: `build/release/bench/levels_bench`). Each figure is a ratio against a baseline of the
// same run: game time against wall time, a level's scene load against reading and parsing its
// file alone; heap allocations per steady frame of a level; the process's peak memory.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/autopilot.h"
#include "app/level_run.h"
#include "app/runner.h"
#include "app/wiring.h"
#include "bench/support/cpu_clock.h"
#include "platform/alloc_count.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace {

using Clock = std::chrono::steady_clock;

double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::unique_ptr<engine::Engine> Session(uint64_t seed) {
  engine::Log::SetStderr(false);
  app::RunOptions run;
  run.seed = seed;
  std::ostringstream err;
  return app::StartSession(run, {}, err);  // no data folder: nothing is written to disk
}

// autoplay --levels 6: game seconds simulated per wall second (real time is the baseline).
void BM_AutoplaySixLevels(benchmark::State& state) {
  double game = 0, wall = 0, cpu = 0;
  int levels = 0;
  for (auto _ : state) {
    auto eng = Session(1);
    app::Autopilot pilot(1);
    app::LevelTracker tracker;
    levels = 0;
    const auto t0 = Clock::now();
    const double c0 = bench::ThreadCpuNs();
    while (levels < 6 && eng->GetTime().time < 6 * 120) {
      pilot.BeforeFrame(*eng);
      eng->Frame(1.0f / 60);
      if (tracker.AfterFrame(*eng)) ++levels;
    }
    cpu += (bench::ThreadCpuNs() - c0) / 1e9;
    wall += std::chrono::duration<double>(Clock::now() - t0).count();
    game += eng->GetTime().time;
  }
  state.counters["levels"] = levels;
  state.counters["times_real_time"] = game / wall;
  // The same on the thread's CPU clock: what the run costs without the waits for a core of a
  // shared machine.
  state.counters["times_real_time_cpu"] = game / cpu;
  state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_AutoplaySixLevels)->Unit(benchmark::kMillisecond)->Iterations(1);

// Frames of a level in full run (gems spinning, the runner steering), after its load.
void BM_LevelSteadyFrame(benchmark::State& state) {
  auto eng = Session(1);
  app::Autopilot pilot(1);
  // Into level 1 and 5 s into its run, so that the load and the start are behind.
  while (eng->GetTime().time < 8) {
    pilot.BeforeFrame(*eng);
    eng->Frame(1.0f / 60);
  }
  uint64_t allocations = 0, frames = 0;
  for (auto _ : state) {
    pilot.BeforeFrame(*eng);
    const uint64_t before = platform::AllocationCount();
    eng->Frame(1.0f / 60);
    allocations += platform::AllocationCount() - before;
    ++frames;
    if (eng->GetTime().time > 30) {  // still in the run: start again further back
      state.PauseTiming();
      eng = Session(1);
      pilot = app::Autopilot(1);
      while (eng->GetTime().time < 8) {
        pilot.BeforeFrame(*eng);
        eng->Frame(1.0f / 60);
      }
      state.ResumeTiming();
    }
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["times_real_time"] =
      benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LevelSteadyFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// Loading level 1 against reading and parsing its file alone, on the thread's CPU clock (the
// wall clock of a shared machine also counts waits for a core). The ratio is the median of the
// iterations' ratios; the load replaces the level loaded before it, so it also pays an unload.
void BM_LoadLevelAgainstParse(benchmark::State& state) {
  auto eng = Session(1);
  std::vector<double> ratios;
  double load = 0, parse = 0;
  for (auto _ : state) {
    const double t0 = bench::ThreadCpuNs();
    std::ifstream in("assets/scenes/level1.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto j = nlohmann::json::parse(text.str());
    benchmark::DoNotOptimize(j);
    const double t1 = bench::ThreadCpuNs();
    const bool ok = eng->LoadSceneNow(1);
    const double t2 = bench::ThreadCpuNs();
    if (!ok) state.SkipWithError("level 1 does not load");
    parse += t1 - t0;
    load += t2 - t1;
    ratios.push_back((t2 - t1) / (t1 - t0));
  }
  std::sort(ratios.begin(), ratios.end());
  const double n = static_cast<double>(state.iterations());
  state.counters["load_ms"] = load / 1e6 / n;
  state.counters["parse_ms"] = parse / 1e6 / n;
  state.counters["load_over_parse"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}
BENCHMARK(BM_LoadLevelAgainstParse)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
