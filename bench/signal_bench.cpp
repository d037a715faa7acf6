// The signal bus against direct calls, and field injection against filling the same fields by
// hand. Fire is measured as time per subscriber beside a std::function call per subscriber in
// the same run; heap allocations per fire are counted (the target is none).
#include <benchmark/benchmark.h>

#include "platform/alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "engine/engine.h"
#include "engine/register_types.h"
#include "engine/scene_object.h"
#include "engine/value_codec.h"
#include "framework/injection/i_signal.h"
#include "framework/injection/injected_mono.h"
#include "framework/injection/marks.h"
#include "framework/injection/mono_di.h"
#include "framework/injection/register_types.h"
#include "framework/injection/signal_bus.h"

using framework::ISignal;
using framework::InjectedMono;
using framework::MonoDI;
using framework::RegisterInjectionTypes;
using framework::SignalBus;
namespace marks = framework::marks;


namespace {

struct Score : ISignal {
  int points = 0;
  bool win = false;
};

// A component whose handler is bound to Score through Describe. Its running total gives the
// handler work that touches memory, and BM_DirectFunctionCall calls the same handler without the
// bus.
class Listener : public InjectedMono {
 public:
  static constexpr std::string_view TypeName = "BenchListener";
  static void Describe(engine::ClassBuilder<Listener>& c) {
    c.Base<InjectedMono>();
    // No signal type is named here, so the subscription follows from OnScore's parameter type.
    // Changing that parameter changes what the listener hears.
    c.Sub("OnScore", &Listener::OnScore);
  }
  void OnScore(Score s) { total += s.points; }
  int total = 0;
};

struct BusWorld {
  engine::Engine engine;
  std::vector<Listener*> listeners;
  // The order matters: types are registered before any component is created, MonoDI exists before
  // the listeners, and one frame runs before the caller starts measuring.
  explicit BusWorld(int count) {
    engine::RegisterEngineTypes();
    RegisterInjectionTypes();
    engine.NewEmptyScene();
    engine.GetActiveScene().CreateObject("Services")->AddComponent<MonoDI>();
    for (int i = 0; i < count; ++i) listeners.push_back(engine.GetActiveScene().CreateObject("L")->AddComponent<Listener>());
    engine.Frame(1 / 60.0f);
  }
  // Goes through MonoDI's static instance, so it relies on the constructor having added that
  // component.
  SignalBus& Bus() { return MonoDI::Instance()->Signal(); }
};

// Must be called after the timing loop, when the iteration count is final. The inverted rate is
// elapsed time divided by iterations times subscribers: 1,000,000 fires to 10 listeners in 0.5 s
// give 0.5 / 10,000,000 = 5e-8 s, shown on the console as 50n.
void PerSubscriber(benchmark::State& state) {
  state.counters["ns_per_subscriber"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SignalBusFire(benchmark::State& state) {
  BusWorld w(static_cast<int>(state.range(0)));
  SignalBus& bus = w.Bus();
  Score s;
  s.points = 1;
  bus.Fire(s);  // the channel exists from here on
  // Read after the warm-up fire, so that whatever the first fire allocates stays out of the
  // per-fire figure.
  const uint64_t before = platform::AllocationCount();
  for (auto _ : state) {
    bus.Fire(s);
    benchmark::ClobberMemory();
  }
  // An average over the run, so a few stray allocations show as a small fraction: 3 over 1,000,000
  // fires give 0.000003.
  state.counters["allocs_per_fire"] =
      static_cast<double>(platform::AllocationCount() - before) / static_cast<double>(state.iterations());
  PerSubscriber(state);
}
BENCHMARK(BM_SignalBusFire)->Arg(1)->Arg(10);

// Builds the same world as the bus benchmark, so both update the same kind of listener objects and
// differ only in how the call reaches them.
void BM_DirectFunctionCall(benchmark::State& state) {
  BusWorld w(static_cast<int>(state.range(0)));
  std::vector<std::function<void(Score)>> calls;
  for (Listener* l : w.listeners) calls.emplace_back([l](Score s) { l->OnScore(s); });
  Score s;
  s.points = 1;
  for (auto _ : state) {
    for (const auto& f : calls) f(s);
    benchmark::ClobberMemory();
  }
  PerSubscriber(state);
}
BENCHMARK(BM_DirectFunctionCall)->Arg(1)->Arg(10);

// Injection of a component with eight marked fields.
class Svc : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "BenchSvc";
};
class Part : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "BenchPart";
};

// Six marked fields here and two in the base make the eight. FillByHand has to assign the same set
// as Describe marks, or the two benchmarks stop comparing equal work.
class Wired : public InjectedMono {
 public:
  static constexpr std::string_view TypeName = "BenchWired";
  static void Describe(engine::ClassBuilder<Wired>& c) {
    c.Base<InjectedMono>();  // _signalBus and _sceneProgression: In
    c.Field("svc", &Wired::svc, marks::In);
    c.Field("part", &Wired::part, marks::Get);
    // Same mark as the single handle above; the field's type alone tells one component from a
    // list.
    c.Field("parts", &Wired::parts, marks::Get);
    c.Field("child", &Wired::child, marks::GetChild);
    c.Field("children", &Wired::children, marks::GetChild);
    c.Field("found", &Wired::found, marks::Find);
  }
  // No routine per start: the measured work is the filling.
  engine::Routine OnSyncLastCallRoutine() override { co_return; }
  void FillByHand(const std::shared_ptr<SignalBus>& bus, Svc* service) {
    _signalBus = bus;
    _sceneProgression = nullptr;
    svc = service;
    part = GetSceneObject().GetComponent<Part>();
    // Clearing keeps the vector's capacity, so repeated fills reuse its storage instead of growing
    // it again.
    parts.clear();
    for (Part* p : GetSceneObject().GetComponents<Part>()) parts.emplace_back(p);
    child = GetSceneObject().GetComponentInChildren<Part>(true);
    children.clear();
    for (Part* p : GetSceneObject().GetComponentsInChildren<Part>(false)) children.emplace_back(p);
    found = GetScene().FindFirst<Part>(false);
  }
  engine::Handle<Svc> svc;
  engine::Handle<Part> part;
  std::vector<engine::Handle<Part>> parts;
  engine::Handle<Part> child;
  std::vector<engine::Handle<Part>> children;
  engine::Handle<Part> found;
};

struct InjectWorld {
  engine::Engine engine;
  Wired* wired = nullptr;
  Svc* svc = nullptr;
  InjectWorld() {
    engine::RegisterEngineTypes();
    RegisterInjectionTypes();
    engine.NewEmptyScene();
    auto& scene = engine.GetActiveScene();
    engine::SceneObject* services = scene.CreateObject("Services");
    services->AddComponent<MonoDI>();
    svc = services->AddComponent<Svc>();
    // Plain components beside MonoDI and Svc, so the services object holds more than what
    // injection looks for.
    for (int i = 0; i < 8; ++i) services->AddComponent<engine::Component>();
    engine::SceneObject* o = scene.CreateObject("Wired");
    o->AddComponent<Part>();
    scene.CreateObject("Kid", o)->AddComponent<Part>();
    wired = o->AddComponent<Wired>();
    engine.Frame(1 / 60.0f);
  }
};

void BM_FixDependencies(benchmark::State& state) {
  InjectWorld w;
  MonoDI* di = MonoDI::Instance();
  for (auto _ : state) {
    // The same object is filled on each pass, so this times refilling fields, as the loop in
    // BM_FillByHand does.
    di->FixDependencies(*w.wired);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FixDependencies);

void BM_FillByHand(benchmark::State& state) {
  InjectWorld w;
  // The bus is only borrowed by reference, so the deleter does nothing; the default one would
  // delete it when the last copy, including the one kept in the component, goes away.
  std::shared_ptr<SignalBus> bus(&MonoDI::Instance()->Signal(), [](SignalBus*) {});
  for (auto _ : state) {
    w.wired->FillByHand(bus, w.svc);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillByHand);

}  // namespace
