// A follower set to 15 units per second on a path with uneven control points (gaps from 1 to 28
// units, sharp turns between them), stepped at 240 frames per second from end to end: the
// counters give the largest and the median error of its speed over a frame against its setting,
// in percent (target under 0.5). The speed is the chord between frame positions, which at these
// steps is within 0.01% of the arc.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/register_types.h"
#include "engine/scene_object.h"
#include "engine/spline/spline_computer.h"
#include "engine/spline/spline_follower.h"
#include "engine/transform.h"

namespace {

using engine::Engine;
using engine::RegisterEngineTypes;
using engine::Scene;
using engine::SceneObject;
using engine::SplineComputer;
using engine::SplineFollower;
using engine::Vec3;

void BM_FollowerSpeedOnUnevenPath(benchmark::State& state) {
  RegisterEngineTypes();
  constexpr float kSpeed = 15;
  constexpr float kDt = 1 / 240.0f;
  double worst = 0, median = 0;
  for (auto _ : state) {
    Engine engine;
    Scene& scene = engine.NewEmptyScene("Spline");
    SceneObject* path = scene.CreateObject("Path");
    auto* spline = path->AddComponent<SplineComputer>();
    spline->SetPoints({{0, 0, 0}, {0, 0, 1}, {3, 0, 2}, {3, 0, 30}, {10, 0, 31}, {10, 1, 32}, {-5, 0, 60},
                       {-5, 0, 61}, {0, 0, 89}});
    SceneObject* runner = scene.CreateObject("Runner");
    auto* follower = runner->AddComponent<SplineFollower>();
    follower->spline = spline;
    follower->followSpeed = kSpeed;
    engine.Frame(kDt);  // placed at the start
    std::vector<double> errors;
    Vec3 last = runner->GetTransform().Position();
    while (follower->Percent() < 1.0) {
      engine.Frame(kDt);
      const Vec3 now = runner->GetTransform().Position();
      if (follower->Percent() >= 1.0) break;  // the last frame stops short at the end
      const double speed = glm::length(now - last) / kDt;
      errors.push_back(std::fabs(speed - kSpeed) / kSpeed * 100);
      last = now;
    }
    std::sort(errors.begin(), errors.end());
    worst = errors.empty() ? 0 : errors.back();
    median = errors.empty() ? 0 : errors[errors.size() / 2];
  }
  state.counters["max_speed_error_percent"] = worst;
  state.counters["median_speed_error_percent"] = median;
}
BENCHMARK(BM_FollowerSpeedOnUnevenPath)->Unit(benchmark::kMillisecond);

}  // namespace
