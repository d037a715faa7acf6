// The renderer's cost: one frame of a level-like scene (300 gems) and of a fixture with 2,000
// gems at 540 x 960, built into a draw list and drawn with OpenGL up to the driver having
// finished it (glFinish), beside the simulation's own frame of the same scene and a baseline
// frame that draws only the sky. Counters give the draw calls of a frame against the number of
// distinct materials (by content, as scene files write a material per object) and distinct
// looks (materials apart from their colour, which instancing carries per mesh).
//
// Needs a GL context: run under xvfb-run (Mesa's llvmpipe); without one the benchmarks skip.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <chrono>
#include <set>
#include <string>

#include "engine/engine.h"
#include "engine/register_types.h"
#include "engine/render/material.h"
#include "engine/render/render_list.h"
#include "engine/render/renderer.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "platform/draw_list.h"
#include "platform/gl_renderer.h"
#include "platform/glyph_atlas.h"
#include "platform/sdl_video.h"

namespace {

const std::filesystem::path kSource = FR_SOURCE_DIR;
constexpr int kWidth = 540, kHeight = 960;

// A hidden window's context and an offscreen target of the frame's size.
struct Gl {
  platform::GlWindow window;
  platform::GlRenderer renderer;
  GLuint fbo = 0, color = 0, depth = 0;
  bool ok = false;
  std::string error;
  Gl() {
    if (!window.Open("render bench", 16, 16, SDL_WINDOW_HIDDEN, error)) return;
    if (!renderer.Init(kSource / "assets/fonts/DejaVuSans-Bold.ttf", error, kSource / "assets/textures")) return;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  ~Gl() {
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
  }
};

Gl& Context() {
  static Gl gl;
  return gl;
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
    auto& scene = engine.ActiveScene();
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
  int Gems() const {
    int n = 0;
    for (const engine::Renderer* r : engine::RenderList::Of(engine)->Renderers())
      if (auto* m = dynamic_cast<const engine::MeshRenderer*>(r); m && m->mesh == engine::PrimitiveType::Gem) ++n;
    return n;
  }
  // Materials that differ in any way, and looks: materials apart from their colour.
  std::pair<int, int> DistinctMaterials() const {
    std::set<std::string> all, looks;
    for (const engine::Renderer* r : engine::RenderList::Of(engine)->Renderers()) {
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
};

void Report(benchmark::State& state, World& w, const platform::FrameDrawList& list) {
  const auto [materials, looks] = w.DistinctMaterials();
  const auto& stats = Context().renderer.LastStats();
  state.counters["gems"] = w.Gems();
  state.counters["meshes"] = double(list.meshes.size());
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["state_changes"] = stats.stateChanges;
  state.counters["materials"] = materials;
  state.counters["looks"] = looks;
  state.counters["calls_per_material"] = double(stats.drawCalls) / double(std::max(1, materials));
}

void BM_RenderFrame(benchmark::State& state) {
  Gl& gl = Context();
  if (!gl.ok) {
    state.SkipWithError(("no GL context: " + gl.error).c_str());
    return;
  }
  World w(int(state.range(0)));
  platform::FrameDrawList list;
  for (auto _ : state) {
    list = platform::BuildDrawList(w.engine, gl.renderer.Atlas(), kWidth, kHeight);
    gl.renderer.Draw(list);
    glFinish();
  }
  Report(state, w, list);
}
BENCHMARK(BM_RenderFrame)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same frames' simulation: Engine::Frame alone.
void BM_SimulationFrame(benchmark::State& state) {
  World w(int(state.range(0)));
  for (auto _ : state) w.engine.Frame(1 / 60.0f);
}
BENCHMARK(BM_SimulationFrame)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: a frame with nothing in it but the sky, drawn and finished the same way.
void BM_EmptyFrame(benchmark::State& state) {
  Gl& gl = Context();
  if (!gl.ok) {
    state.SkipWithError(("no GL context: " + gl.error).c_str());
    return;
  }
  platform::FrameDrawList list;
  list.width = kWidth;
  list.height = kHeight;
  list.camera = platform::DefaultCamera(kWidth, kHeight);
  for (auto _ : state) {
    gl.renderer.Draw(list);
    glFinish();
  }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
