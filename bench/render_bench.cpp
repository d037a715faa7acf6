// The renderer's cost at 540 x 960: frames of the shipped levels in a real run (the autopilot
// playing, 8 s in and on), of a level-like fixture with 300 gems and of one with 2,000 gems, each
// built into a draw list and drawn with OpenGL up to the driver having finished it (glFinish),
// beside the simulation's own frame and a baseline frame that draws only the sky.
//
// Figures per frame, medians over the run: "frame_ms" the wall time of building and drawing,
// "cpu_ms" the process's CPU time over it (the software renderer's threads included), split in
// "main_ms" (building the list, the GL calls, and the driver's vertex work and binning, which it
// does on the calling thread) and "raster_ms" (the driver's rasterizer threads: pixel work);
// "sim_ms" the Engine::Frame before it; "world_cpu_ms" the same frame drawn again
// without its overlay (the sky and the 3D passes alone). The draw-call benchmark gives the draw calls of a level
// frame against the number of distinct materials (by content, as scene files write a material
// per object) and distinct looks (materials apart from their colour, which instancing carries),
// for each shipped level and for the 300-gem fixture given more and more distinct materials.
// "build_allocs" counts the heap allocations of building a frame's list into the one kept.
// The overlay benchmark isolates the UI pass (canvases, GUI labels, 3D text) of the main menu,
// the mid-run HUD and the tarot finale: "ui_build_ms" the walk that fills it (and
// "ui_build_allocs" its allocations), "overlay_cpu_ms"
// a frame of the overlay alone over the sky, beside "sky_cpu_ms", the sky alone, drawn in the
// same iteration; "overlay_over_sky" their ratio and "overlay_only_ms" their difference.
//
// Needs a GL context: run under Xvfb (Mesa's llvmpipe), on two cores as the target says:
//   Xvfb :99 -screen 0 540x960x24 &  DISPLAY=:99 LP_NUM_THREADS=2 taskset -c 0,1 render_bench
// (scripts/render-perf does that). Without a context the benchmarks skip.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/runner.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/register_types.h"
#include "engine/render/material.h"
#include "engine/render/render_list.h"
#include "engine/render/renderer.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "platform/alloc_count.h"
#include "platform/draw_list.h"
#include "platform/gl_renderer.h"
#include "platform/glyph_atlas.h"
#include "platform/scene_collect.h"
#include "platform/sdl/offscreen_target.h"
#include "platform/sdl/sdl_video.h"

namespace {

const std::filesystem::path kSource = FR_SOURCE_DIR;
constexpr int kWidth = 540, kHeight = 960;

// A hidden window's context and an offscreen target of the frame's size.
struct Gl {
  platform::GlWindow window;
  platform::GlRenderer renderer;
  platform::OffscreenTarget target;
  bool ok = false;
  std::string error;
  Gl() {
    if (!window.Open("render bench", 16, 16, SDL_WINDOW_HIDDEN, error)) return;
    if (!renderer.Init(kSource / "assets/fonts/DejaVuSans-Bold.ttf", error, kSource / "assets/textures")) return;
    ok = target.Make(kWidth, kHeight);
  }
};

Gl& Context() {
  static Gl gl;
  return gl;
}
// The context, or nothing with the benchmark marked skipped.
Gl* ContextOrSkip(benchmark::State& state) {
  Gl& gl = Context();
  if (!gl.ok) state.SkipWithError(("no GL context: " + gl.error).c_str());
  return gl.ok ? &gl : nullptr;
}

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + ptrdiff_t(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Per-frame samples in milliseconds, reported as medians.
struct FrameSamples {
  std::vector<double> frame, cpu, main, raster, build, sim, allocations, world;
  platform::FrameDrawList list;  // kept from frame to frame, as the window keeps it

  // Builds and draws one frame of the engine's scene, to the driver having finished it.
  void Render(engine::Engine& engine, Gl& gl) {
    const double wall0 = Seconds(CLOCK_MONOTONIC), cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID),
                 main0 = Seconds(CLOCK_THREAD_CPUTIME_ID);
    const uint64_t allocated = platform::AllocationCount();
    platform::BuildDrawList(engine, gl.renderer.Atlas(), kWidth, kHeight, list);
    const double built = Seconds(CLOCK_MONOTONIC);
    allocations.push_back(double(platform::AllocationCount() - allocated));
    gl.renderer.Draw(list);
    glFinish();
    const double wall1 = Seconds(CLOCK_MONOTONIC), cpu1 = Seconds(CLOCK_PROCESS_CPUTIME_ID),
                 main1 = Seconds(CLOCK_THREAD_CPUTIME_ID);
    frame.push_back((wall1 - wall0) * 1e3);
    cpu.push_back((cpu1 - cpu0) * 1e3);
    main.push_back((main1 - main0) * 1e3);
    raster.push_back(((cpu1 - cpu0) - (main1 - main0)) * 1e3);
    build.push_back((built - wall0) * 1e3);
  }
  // The frame just drawn once more without its overlay: the world's passes alone.
  void RenderWorld(Gl& gl) {
    list.overlay.clear();
    list.overlayBatches.clear();
    const double cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    gl.renderer.Draw(list);
    glFinish();
    world.push_back((Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) * 1e3);
  }
  void Simulate(engine::Engine& engine) {
    const double t0 = Seconds(CLOCK_MONOTONIC);
    engine.Frame(1 / 60.0f);
    sim.push_back((Seconds(CLOCK_MONOTONIC) - t0) * 1e3);
  }
  void Report(benchmark::State& state) const {
    state.counters["frame_ms"] = Median(frame);
    state.counters["cpu_ms"] = Median(cpu);
    state.counters["main_ms"] = Median(main);
    state.counters["raster_ms"] = Median(raster);
    state.counters["build_ms"] = Median(build);
    state.counters["build_allocs"] = Median(allocations);
    if (!sim.empty()) state.counters["sim_ms"] = Median(sim);
    if (!world.empty()) state.counters["world_cpu_ms"] = Median(world);
  }
};

void ReportDraw(benchmark::State& state) {
  const auto& stats = Context().renderer.LastStats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["state_changes"] = stats.stateChanges;
  state.counters["triangles"] = double(stats.triangles);
}

// Materials that differ in any way, and looks: materials apart from their colour.
std::pair<int, int> DistinctMaterials(const engine::Engine& engine) {
  std::set<std::string> all, looks;
  for (const engine::Renderer* r : engine::RenderList::Of(engine)->Renderers()) {
    if (!r->Enabled() || !r->GetSceneObject().ActiveInHierarchy()) continue;
    const engine::Material* m = r->DrawMaterial();
    std::string look = m ? m->shader + "|" + m->mainTexture + "|" + std::to_string(m->mainTextureScale.x) + "," +
                               std::to_string(m->mainTextureScale.y)
                         : "";
    if (m)
      for (const auto& [k, v] : m->Floats()) look += "|" + k + "=" + std::to_string(v);
    looks.insert(look);
    all.insert(look + (m ? "|" + std::to_string(m->color.r) + "," + std::to_string(m->color.g) + "," +
                               std::to_string(m->color.b) + "," + std::to_string(m->color.a)
                         : ""));
  }
  return {int(all.size()), int(looks.size())};
}

int Gems(const engine::Engine& engine) {
  int n = 0;
  for (const engine::Renderer* r : engine::RenderList::Of(engine)->Renderers())
    if (auto* m = dynamic_cast<const engine::MeshRenderer*>(r);
        m && m->mesh == engine::PrimitiveType::Gem && m->Enabled() && m->GetSceneObject().ActiveInHierarchy())
      ++n;
  return n;
}

// The level fixture, with gems copied along the path until there are `gems` of them.
struct World {
  engine::Engine engine{[] {
    engine::EngineConfig c;
    c.assetsDir = kSource / "assets";
    return c;
  }()};
  explicit World(int gems) {
    engine::RegisterEngineTypes();
    engine.GetInput().SetScreenSize(kWidth, kHeight);
    if (!engine.LoadSceneNow(kSource / "bench/scenes/render_level.json")) return;
    auto& scene = engine.GetActiveScene();
    std::vector<engine::SceneObject*> found;
    for (const auto& root : scene.Roots())
      if (root->Name().rfind("Gem", 0) == 0) found.push_back(root.get());
    for (int i = int(found.size()); i < gems && !found.empty(); ++i) {
      const engine::SceneObject& original = *found[size_t(i) % found.size()];
      engine::SceneObject* copy = engine.Instantiate(original);
      const engine::Vec3 at = original.GetTransform().Position();
      copy->GetTransform().SetPosition(at + engine::Vec3(float(i % 5) * 0.3f - 0.6f, 0.4f * float((i / 300) % 3), 0.2f));
    }
    engine.Frame(1 / 60.0f);
    engine.Frame(1 / 60.0f);
  }
};

// A fixture frame: the simulation, then the frame drawn.
void BM_RenderFixture(benchmark::State& state) {
  Gl* context = ContextOrSkip(state);
  if (!context) return;
  Gl& gl = *context;
  World w(int(state.range(0)));
  FrameSamples samples;
  for (auto _ : state) {
    state.PauseTiming();
    samples.Simulate(w.engine);
    state.ResumeTiming();
    samples.Render(w.engine, gl);
    state.PauseTiming();
    ReportDraw(state);
    samples.RenderWorld(gl);
    state.ResumeTiming();
  }
  samples.Report(state);
  state.counters["gems"] = Gems(w.engine);
}
BENCHMARK(BM_RenderFixture)->ArgName("gems")->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// A shipped level (build index) as the autopilot plays it, from its load to `seconds` of game
// time.
std::unique_ptr<engine::Engine> LevelAt(int level, double seconds, app::Autopilot& pilot) {
  engine::Log::SetStderr(false);
  app::RunOptions run;
  run.assetsDir = kSource / "assets";
  run.scene = std::to_string(level);
  std::ostringstream err;
  auto eng = app::StartSession(run, {}, err);  // no data folder: nothing is written to disk
  if (!eng) return nullptr;
  eng->GetInput().SetScreenSize(kWidth, kHeight);
  while (eng->GetTime().time < seconds) {
    pilot.BeforeFrame(*eng);
    eng->Frame(1 / 60.0f);
  }
  return eng;
}

// Its run from 8 s to 20 s of game time, started again from the load when it gets there.
std::unique_ptr<engine::Engine> LevelAt8s(int level, app::Autopilot& pilot) { return LevelAt(level, 8, pilot); }

void BM_RenderLevel(benchmark::State& state) {
  Gl* context = ContextOrSkip(state);
  if (!context) return;
  Gl& gl = *context;
  const int level = int(state.range(0));
  app::Autopilot pilot(1);
  auto eng = LevelAt8s(level, pilot);
  if (!eng) {
    state.SkipWithError("the level does not load");
    return;
  }
  FrameSamples samples;
  int gems = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (eng->GetTime().time > 20) {
      pilot = app::Autopilot(1);
      eng = LevelAt8s(level, pilot);
    }
    pilot.BeforeFrame(*eng);
    samples.Simulate(*eng);
    gems = std::max(gems, Gems(*eng));
    state.ResumeTiming();
    samples.Render(*eng, gl);
    state.PauseTiming();
    ReportDraw(state);
    samples.RenderWorld(gl);
    state.ResumeTiming();
  }
  samples.Report(state);
  state.counters["gems"] = gems;
}
BENCHMARK(BM_RenderLevel)->ArgName("level")->DenseRange(1, 6)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The overlay pass alone at three moments of level 1 (autopilot seed 1, as the golden images):
// the main menu (0.5 s), the run with the phrase banner, gems flying to the counter and the
// joystick held (7.5 s, played on to 11.5 s and started again), the tarot finale (38 s). The
// menu and the finale stay as they are (the autopilot does not tap); their frames go on.
void BM_RenderOverlay(benchmark::State& state) {
  Gl* context = ContextOrSkip(state);
  if (!context) return;
  Gl& gl = *context;
  const double moments[] = {0.5, 7.5, 38.0};
  const double at = moments[state.range(0)];
  const bool playing = state.range(0) == 1;
  app::Autopilot pilot(1);
  auto eng = LevelAt(1, at, pilot);
  if (!eng) {
    state.SkipWithError("the level does not load");
    return;
  }
  platform::FrameDrawList sky;
  sky.width = kWidth;
  sky.height = kHeight;
  std::vector<double> build, overlay, skyOnly, difference, allocations;
  platform::FrameDrawList list;
  size_t vertices = 0;
  int calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (playing && eng->GetTime().time > at + 4) {
      pilot = app::Autopilot(1);
      eng = LevelAt(1, at, pilot);
    }
    if (playing) pilot.BeforeFrame(*eng);
    eng->Frame(1 / 60.0f);
    // The world's part of the list, then only what it adds to the overlay (its 3D text) kept.
    list.Reset(kWidth, kHeight);
    platform::CollectCamera(eng->GetActiveScene(), list);
    platform::CollectMeshes(eng->GetActiveScene(), gl.renderer.Atlas(), list);
    list.meshes.clear();
    list.billboards.clear();
    sky.camera = list.camera;
    state.ResumeTiming();

    const double b0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    const uint64_t allocated = platform::AllocationCount();
    platform::CollectCanvases(eng->GetActiveScene(), gl.renderer.Atlas(), list);
    platform::CollectGuiLabels(*eng, gl.renderer.Atlas(), list);
    allocations.push_back(double(platform::AllocationCount() - allocated));
    const double b1 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    gl.renderer.Draw(list);
    glFinish();
    const double d1 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    calls = gl.renderer.LastStats().drawCalls;
    gl.renderer.Draw(sky);
    glFinish();
    const double s1 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    build.push_back((b1 - b0) * 1e3);
    overlay.push_back((d1 - b1) * 1e3);
    skyOnly.push_back((s1 - d1) * 1e3);
    difference.push_back(overlay.back() - skyOnly.back());
    vertices = list.overlay.size();
  }
  state.counters["ui_build_ms"] = Median(build);
  state.counters["ui_build_allocs"] = Median(allocations);
  state.counters["overlay_cpu_ms"] = Median(overlay);
  state.counters["sky_cpu_ms"] = Median(skyOnly);
  state.counters["overlay_over_sky"] = Median(overlay) / std::max(1e-9, Median(skyOnly));
  state.counters["overlay_only_ms"] = Median(difference);
  state.counters["overlay_vertices"] = double(vertices);
  state.counters["draw_calls"] = calls;
}
BENCHMARK(BM_RenderOverlay)->ArgName("moment")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The draw calls of a level frame against its distinct materials and looks.
void BM_DrawCallsAgainstMaterials(benchmark::State& state) {
  Gl* context = ContextOrSkip(state);
  if (!context) return;
  Gl& gl = *context;
  app::Autopilot pilot(1);
  auto eng = LevelAt8s(int(state.range(0)), pilot);
  if (!eng) {
    state.SkipWithError("the level does not load");
    return;
  }
  platform::FrameDrawList list;
  for (auto _ : state) {
    list = platform::BuildDrawList(*eng, gl.renderer.Atlas(), kWidth, kHeight);
    gl.renderer.Draw(list);
    glFinish();
  }
  const auto [materials, looks] = DistinctMaterials(*eng);
  ReportDraw(state);
  state.counters["materials"] = materials;
  state.counters["looks"] = looks;
  state.counters["meshes"] = double(list.meshes.size());
  state.counters["calls_per_material"] =
      double(Context().renderer.LastStats().drawCalls) / double(std::max(1, materials));
}
BENCHMARK(BM_DrawCallsAgainstMaterials)->ArgName("level")->DenseRange(1, 6)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The 300-gem fixture with its gems given `count` distinct materials: differing in colour
// alone (instancing carries the colour: the draw calls stay), or in their texture tiling too
// (each is a look of its own: a call each).
void BM_DrawCallsAgainstDistinctMaterials(benchmark::State& state) {
  Gl* context = ContextOrSkip(state);
  if (!context) return;
  Gl& gl = *context;
  const int count = int(state.range(0));
  const bool looks = state.range(1) != 0;
  World w(300);
  int i = 0;
  for (engine::Renderer* r : engine::RenderList::Of(w.engine)->Renderers()) {
    auto* m = dynamic_cast<engine::MeshRenderer*>(r);
    if (!m || m->mesh != engine::PrimitiveType::Gem) continue;
    engine::Material& material = m->GetMaterial();
    const float k = float(i++ % count);
    material.color = {0.2f + 0.6f * k / float(count), 0.8f, 0.9f, 1};
    if (looks) material.mainTextureScale = {1 + k, 1};
  }
  w.engine.Frame(1 / 60.0f);
  FrameSamples samples;
  for (auto _ : state) samples.Render(w.engine, gl);
  samples.Report(state);
  ReportDraw(state);
  const auto [materials, distinctLooks] = DistinctMaterials(w.engine);
  state.counters["materials"] = materials;
  state.counters["looks"] = distinctLooks;
}
BENCHMARK(BM_DrawCallsAgainstDistinctMaterials)
    ->ArgNames({"materials", "looks_too"})
    ->ArgsProduct({{1, 4, 16, 64}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

// The baseline: a frame with nothing in it but the sky, drawn and finished the same way.
void BM_EmptyFrame(benchmark::State& state) {
  Gl* context = ContextOrSkip(state);
  if (!context) return;
  Gl& gl = *context;
  platform::FrameDrawList list;
  list.width = kWidth;
  list.height = kHeight;
  list.camera = platform::DefaultCamera(kWidth, kHeight);
  std::vector<double> frame, cpu;
  for (auto _ : state) {
    const double wall0 = Seconds(CLOCK_MONOTONIC), cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    gl.renderer.Draw(list);
    glFinish();
    frame.push_back((Seconds(CLOCK_MONOTONIC) - wall0) * 1e3);
    cpu.push_back((Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) * 1e3);
  }
  state.counters["frame_ms"] = Median(frame);
  state.counters["cpu_ms"] = Median(cpu);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
