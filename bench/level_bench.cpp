// A level of 3,000 spinning gems (each a trigger sphere, a mesh and a routine that turns it every
// frame), laid out in 30 track segments, with a runner, a camera and a small UI.
//
// - Unload: time per gem of unloading the level, beside a loop that frees the same objects by
//   hand (no hooks, no bookkeeping) in the same run (counter "ratio"; target at most 3).
// - Steady frame: heap allocations per frame once the level runs (target none), and time per
//   frame.
#include <benchmark/benchmark.h>

#include "platform/alloc_count.h"
#include "bench/support/cpu_clock.h"

#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/register_types.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {

using engine::Camera;
using engine::Canvas;
using engine::CapsuleCollider;
using engine::Component;
using engine::Engine;
using engine::Image;
using engine::MeshRenderer;
using engine::NextFrame;
using engine::PrimitiveType;
using engine::RectTransform;
using engine::RegisterEngineTypes;
using engine::Registry;
using engine::Rigidbody;
using engine::Routine;
using engine::Scene;
using engine::SceneObject;
using engine::SphereCollider;
using engine::Vec3;

constexpr int kSegments = 30;
constexpr int kGemsPerSegment = 100;
constexpr int kGems = kSegments * kGemsPerSegment;
constexpr float kDt = 1.0f / 60.0f;

// Turns its gem a little every frame, from a routine, as the game's gems do.
class SpinningGem : public Component {
 public:
  static constexpr std::string_view TypeName = "BenchSpinningGem";
  void Start() override { StartRoutine(Spin()); }

 private:
  Routine Spin() {
    for (;;) {
      GetTransform().Rotate(Vec3(0, 1, 0), 90.0f * GetEngine().GetTime().deltaTime);
      co_await NextFrame();
    }
  }
};

// Moves the runner along the track in the physics step, as a kinematic body.
class BenchRunner : public Component {
 public:
  static constexpr std::string_view TypeName = "BenchRunner";
  void FixedUpdate() override {
    auto* body = GetSceneObject().GetComponent<Rigidbody>();
    Vec3 p = GetTransform().Position();
    p.z += 15.0f * GetEngine().GetTime().fixedDeltaTime;
    if (p.z > kSegments * 30.0f) p.z = 0;
    body->MovePosition(p);
  }
};

// Follows the main camera's view of the runner, as a camera rig asks for it every frame.
class CameraProbe : public Component {
 public:
  static constexpr std::string_view TypeName = "BenchCameraProbe";
  void LateUpdate() override {
    if (Camera* c = Camera::Main()) seen += c->WorldToScreenPoint(GetTransform().Position()).x;
  }
  float seen = 0;
};

void BuildLevel(Engine& engine) {
  Scene& scene = engine.NewEmptyScene("Level");
  SceneObject* track = scene.CreateObject("Track");
  for (int s = 0; s < kSegments; ++s) {
    SceneObject* segment = scene.CreateObject("Segment", track);
    segment->GetTransform().SetPosition(Vec3(0, 0, s * 30.0f));
    for (int g = 0; g < kGemsPerSegment; ++g) {
      SceneObject* gem = scene.CreateObject("Gem", segment);
      gem->GetTransform().SetLocalPosition(Vec3((g % 5 - 2) * 1.2f, 0.5f, (g / 5) * 1.5f));
      auto* sphere = gem->AddComponent<SphereCollider>();
      sphere->SetRadius(0.4f);
      sphere->SetIsTrigger(true);
      gem->AddComponent<MeshRenderer>()->mesh = PrimitiveType::Sphere;
      gem->AddComponent<SpinningGem>();
    }
  }
  SceneObject* runner = scene.CreateObject("Runner");
  runner->GetTransform().SetPosition(Vec3(0, 0.9f, 0));
  auto* capsule = runner->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.4f);
  capsule->SetHeight(1.8f);
  runner->AddComponent<Rigidbody>()->isKinematic = true;
  runner->AddComponent<BenchRunner>();
  runner->AddComponent<CameraProbe>();
  SceneObject* camera = scene.CreateObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->GetTransform().SetPosition(Vec3(0, 5, -8));
  camera->AddComponent<Camera>();
  SceneObject* canvas = scene.CreateObject("Canvas", nullptr, &Registry::Of<RectTransform>());
  canvas->AddComponent<Canvas>();
  for (int i = 0; i < 8; ++i) {
    SceneObject* image = scene.CreateObject("Image", canvas, &Registry::Of<RectTransform>());
    image->AddComponent<Image>();
  }
}

void BM_UnloadSpinningGems(benchmark::State& state) {
  RegisterEngineTypes();
  Engine engine;
  double unloadNs = 0, handNs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BuildLevel(engine);
    engine.Frame(kDt);  // every gem spins
    state.ResumeTiming();
    const double t0 = bench::ThreadCpuNs();
    engine.UnloadScene();
    const double t1 = bench::ThreadCpuNs();
    state.PauseTiming();
    // The baseline: the same level, its objects freed by hand with nothing else done.
    BuildLevel(engine);
    engine.Frame(kDt);
    const double t2 = bench::ThreadCpuNs();
    engine.GetActiveScene().RootList().clear();
    engine.GetRoutines().Clear();
    const double t3 = bench::ThreadCpuNs();
    engine.UnloadScene();
    state.ResumeTiming();
    unloadNs += (t1 - t0);
    handNs += (t3 - t2);
  }
  const double gems = static_cast<double>(state.iterations()) * kGems;
  state.counters["unload_ns_per_gem"] = unloadNs / gems;
  state.counters["hand_ns_per_gem"] = handNs / gems;
  state.counters["ratio"] = handNs > 0 ? unloadNs / handNs : 0;
}
BENCHMARK(BM_UnloadSpinningGems)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LevelSteadyFrame(benchmark::State& state) {
  RegisterEngineTypes();
  Engine engine;
  BuildLevel(engine);
  for (int i = 0; i < 10; ++i) engine.Frame(kDt);  // past every first-frame hook and warm-up
  uint64_t allocations = 0, frames = 0;
  for (auto _ : state) {
    const uint64_t before = platform::AllocationCount();
    engine.Frame(kDt);
    allocations += platform::AllocationCount() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
  state.counters["ns_per_gem"] = benchmark::Counter(static_cast<double>(state.iterations()) * kGems,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LevelSteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
