// The cost of sound in the window (release build, from the source folder, under a display:
// `scripts/sound-perf`). One window session of the first level, played by the autopilot, with
// the sound switched off and on in turns of 60 frames, so both halves share the machine's load:
// the medians of the whole frame (simulation, drawing and the swap, real time) and of its
// simulation alone (where the game starts its sounds) with sound on and off, their differences,
// and the heap allocations of the simulation per frame in each (the target: none). Allocations
// of the drawing are left out: Mesa's software renderer allocates on its own threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <vector>

#include "app/autopilot.h"
#include "app/runner.h"
#include "engine/audio/audio.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "game/feedback.h"
#include "platform/alloc_count.h"
#include "platform/openal_output.h"
#include "platform/sdl/window_frontend.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

void BM_WindowFrameSoundOnAgainstOff(benchmark::State& state) {
  constexpr int kTurn = 60;     // frames in each state
  constexpr int kSettle = 10;   // frames after a switch left out (the device opens or goes)
  constexpr int kWarmUp = 120;  // the menu and the level's first frames
  const int frames = static_cast<int>(state.range(0));
  std::vector<double> on, off, simOn, simOff;
  uint64_t allocationsOn = 0, framesOn = 0, allocationsOff = 0, framesOff = 0;
  int effects = 0;
  for (auto _ : state) {
    engine::Log::SetStderr(false);
    app::RunOptions run;
    run.scene = "1";
    std::ostringstream err;
    auto eng = app::StartSession(run, {}, err);
    if (!eng || !platform::DisplayAvailable()) {
      state.SkipWithError("no session or no display");
      return;
    }
    game::Feedback::InstallSounds(*eng, std::make_shared<platform::OpenAlOutput>());
    engine::Audio& audio = *eng->GetDevices().audio;
    app::Autopilot pilot(1);
    int frame = 0;
    auto last = Clock::now(), simulationStart = last;
    uint64_t allocationsBefore = platform::AllocationCount();
    platform::WindowOptions window;
    window.maxFrames = frames;
    window.moreInput = [&](double, std::vector<engine::InputEvent>&) {
      simulationStart = Clock::now();
      allocationsBefore = platform::AllocationCount();
    };
    window.afterFrame = [&](engine::Engine& e) {
      const uint64_t allocations = platform::AllocationCount() - allocationsBefore;
      // The whole frame is measured from one frame's end to the next: the drawing and swap of
      // the frame between are in it.
      const auto now = Clock::now();
      const double ms = std::chrono::duration<double, std::milli>(now - last).count();
      const double simMs = std::chrono::duration<double, std::milli>(now - simulationStart).count();
      const int inTurn = (frame - kWarmUp) % kTurn;
      if (frame >= kWarmUp && inTurn >= kSettle) {
        if (audio.Muted()) {
          off.push_back(ms);
          simOff.push_back(simMs);
          allocationsOff += allocations;
          ++framesOff;
        } else {
          on.push_back(ms);
          simOn.push_back(simMs);
          allocationsOn += allocations;
          ++framesOn;
          effects += audio.EffectsSounding() > 0;
        }
      }
      ++frame;
      if (frame >= kWarmUp && (frame - kWarmUp) % kTurn == 0) audio.SetMuted(!audio.Muted());
      pilot.BeforeFrame(e);
      last = Clock::now();
    };
    if (platform::RunWindow(*eng, window) != 0) state.SkipWithError("the window did not run");
  }
  const double medianOn = Median(on), medianOff = Median(off);
  state.counters["frame_ms_sound_on"] = medianOn;
  state.counters["frame_ms_sound_off"] = medianOff;
  state.counters["on_minus_off_ms"] = medianOn - medianOff;
  state.counters["on_over_off"] = medianOff > 0 ? medianOn / medianOff : 0;
  state.counters["simulation_ms_sound_on"] = Median(simOn);
  state.counters["simulation_ms_sound_off"] = Median(simOff);
  state.counters["simulation_on_minus_off_ms"] = Median(simOn) - Median(simOff);
  state.counters["allocs_per_frame_sound_on"] =
      framesOn ? static_cast<double>(allocationsOn) / static_cast<double>(framesOn) : 0;
  state.counters["allocs_per_frame_sound_off"] =
      framesOff ? static_cast<double>(allocationsOff) / static_cast<double>(framesOff) : 0;
  state.counters["frames_with_effects"] = effects;
}
BENCHMARK(BM_WindowFrameSoundOnAgainstOff)->Arg(2400)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first level headless with the sound device playing (arg 1) or muted (arg 0): heap
// allocations per frame in the middle of the run (pickups, gates and their sounds; the level's
// start and finale left out), and the frame's CPU time against the muted run's.
void BM_HeadlessLevelFrames(benchmark::State& state) {
  const bool sound = state.range(0) != 0;
  uint64_t allocations = 0, frames = 0;
  int started = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Log::SetStderr(false);
    app::RunOptions run;
    run.scene = "1";
    std::ostringstream err;
    auto eng = app::StartSession(run, {}, err);
    if (!eng) {
      state.SkipWithError("no session");
      return;
    }
    auto output = std::make_shared<platform::OpenAlOutput>();
    engine::Audio& audio = *eng->GetDevices().audio;
    audio.SetMuted(!sound);
    game::Feedback::InstallSounds(*eng, output);
    audio.SetMuted(!sound);
    app::Autopilot pilot(1);
    for (int f = 0; f < 300; ++f) {
      pilot.BeforeFrame(*eng);
      eng->Frame(1.0f / 60);
    }
    state.ResumeTiming();
    for (int f = 0; f < 1500; ++f) {
      pilot.BeforeFrame(*eng);
      const uint64_t before = platform::AllocationCount();
      eng->Frame(1.0f / 60);
      allocations += platform::AllocationCount() - before;
      started += audio.EffectsSounding() > 0;
      ++frames;
    }
    state.PauseTiming();
    eng.reset();
    state.ResumeTiming();
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
  state.counters["frames_with_effects"] = started;
}
BENCHMARK(BM_HeadlessLevelFrames)->ArgName("sound")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
