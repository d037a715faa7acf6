// The UI hit test with 500 elements (a 20 x 25 grid of buttons' images on a screen canvas, a
// few nested), as time per press, beside a hand-written loop over the same rectangles (each
// element's inverse world matrix and local rectangle, tested in the same run; counter "ratio",
// target at most 3). Also counts heap allocations per hit test once warm (target none).
#include <benchmark/benchmark.h>

#include "platform/alloc_count.h"
#include "bench/support/cpu_clock.h"

#include <vector>

#include "engine/engine.h"
#include "engine/register_types.h"
#include "engine/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {

using engine::Canvas;
using engine::ClassDescriptor;
using engine::Engine;
using engine::EventSystem;
using engine::Image;
using engine::Mat4;
using engine::RaycastResult;
using engine::Rect;
using engine::RectTransform;
using engine::RegisterEngineTypes;
using engine::Registry;
using engine::Scene;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

struct HandRect {
  Mat4 worldToLocal;
  Rect local;
};

void BM_UiHitTest(benchmark::State& state) {
  RegisterEngineTypes();
  Engine engine;
  engine.GetInput().SetScreenSize(1080, 1920);
  Scene& scene = engine.NewEmptyScene("Ui");
  const ClassDescriptor& rt = Registry::Of<RectTransform>();
  SceneObject* canvas = scene.CreateObject("Canvas", nullptr, &rt);
  canvas->AddComponent<Canvas>();
  std::vector<RectTransform*> rects;
  for (int i = 0; i < 500; ++i) {
    // Every tenth element sits inside the one before it, as labels sit in buttons.
    SceneObject* parent = i % 10 == 9 ? &rects.back()->GetSceneObject() : canvas;
    SceneObject* o = scene.CreateObject("Element", parent, &rt);
    auto* r = static_cast<RectTransform*>(&o->GetTransform());
    if (parent == canvas)
      r->SetAnchoredPosition(Vec2((i % 20) * 50.0f - 475, (i / 20) * 70.0f - 840));
    r->SetSizeDelta(i % 10 == 9 ? Vec2(20, 20) : Vec2(44, 60));
    o->AddComponent<Image>();
    rects.push_back(r);
  }
  engine.Frame(1 / 60.0f);
  EventSystem& events = *EventSystem::Of(engine);
  std::vector<HandRect> hand;
  for (RectTransform* r : rects) hand.push_back({r->WorldToLocal(), r->GetRect()});
  std::vector<RaycastResult> results;
  std::vector<size_t> handHits;
  results.reserve(16);
  handHits.reserve(16);
  events.RaycastAll(Vec2(0), results);  // builds the hit test's lists once
  uint32_t seed = 3;
  double systemNs = 0, handNs = 0;
  uint64_t allocations = 0, tests = 0;
  size_t found = 0;
  // Points in batches, so that the thread's CPU clock is read once per 64 hit tests.
  constexpr int kBatch = 64;
  Vec2 points[kBatch];
  for (auto _ : state) {
    for (Vec2& p : points) {
      seed = seed * 1664525u + 1013904223u;
      p = Vec2(static_cast<float>(seed % 1080u), static_cast<float>((seed >> 11) % 1920u));
    }
    const uint64_t before = platform::AllocationCount();
    const double t0 = bench::ThreadCpuNs();
    for (const Vec2& p : points) {
      events.RaycastAll(p, results);
      found += results.size();
    }
    const double t1 = bench::ThreadCpuNs();
    allocations += platform::AllocationCount() - before;
    for (const Vec2& p : points) {
      handHits.clear();
      for (size_t i = hand.size(); i-- > 0;) {
        const Vec3 local(hand[i].worldToLocal * Vec4(p, 0, 1));
        if (hand[i].local.Contains(Vec2(local))) handHits.push_back(i);
      }
      benchmark::DoNotOptimize(handHits.data());
    }
    const double t2 = bench::ThreadCpuNs();
    systemNs += t1 - t0;
    handNs += t2 - t1;
    tests += kBatch;
  }
  state.counters["system_ns_per_test"] = systemNs / static_cast<double>(tests);
  state.counters["hand_ns_per_test"] = handNs / static_cast<double>(tests);
  state.counters["ratio"] = handNs > 0 ? systemNs / handNs : 0;
  state.counters["allocs_per_test"] = static_cast<double>(allocations) / static_cast<double>(tests);
  state.counters["hits_per_test"] = static_cast<double>(found) / static_cast<double>(tests);
}
BENCHMARK(BM_UiHitTest);

}  // namespace
