#include "engine/engine.h"

#include <algorithm>
#include <cassert>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "engine/device.h"
#include "engine/file_system.h"
#include "engine/guard.h"
#include "engine/lifecycle.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene_loader.h"
#include "engine/transform.h"

namespace engine {

void InstallEngineSystems(Engine& engine);  // engine_systems.cpp

namespace {
// The dynamic type of a system, for the guard's messages (typeid of a dereferenced pointer
// would be an expression with a side effect, which clang warns about).
const std::type_info& TypeOf(const EngineSystem& system) { return typeid(system); }
}  // namespace

Engine::Engine(EngineConfig config)
    : EngineCore(std::move(config)) {
  _devices = std::make_unique<Devices>();
  _fs = _config.fileSystem ? _config.fileSystem : std::make_shared<DiskFileSystem>();
  std::filesystem::path prefsFile;
  if (!_config.dataDir.empty()) {
    _fs->CreateFolders(_config.dataDir);
    prefsFile = _config.dataDir / "prefs.json";
  }
  _prefs = std::make_unique<PreferenceStore>(prefsFile, _fs);
  _devices->audio->SetClock(&_time);
  detail::EngineStarted(this);
  InstallEngineSystems(*this);
  // Room for the destruction of a busy frame, so that play does not grow these lists.
  _destroyQueue.reserve(kDestroyRoom);
  _destroySpare.reserve(kDestroyRoom);
  _delayed.reserve(kDestroyRoom);
}

Engine::~Engine() {
  DoUnload();
  _systems.clear();
  _prefs->FlushNow();  // exit: the last values reach the disk before the engine goes
  if (_devices->audio) _devices->audio->SetClock(nullptr);  // whoever still holds it keeps no dangling clock
  detail::EngineEnded(this);
}



namespace {
// One frame walk over a hook list. The list stays as it is while a walk runs (the scene derives
// it again only once no walk is running) and destruction waits for the end of the frame, so the
// walk holds plain pointers and the number of entries is fixed when it begins. The hook is a
// template argument, so each call is an ordinary virtual call, and the walk is guarded once
// (GuardedEach): a hook that throws is logged with its class, object and hook name, and the walk
// goes on with the next component.
template <void (Component::*Hook)()>
void WalkHook(Scene& scene, Scene::HookList list, std::string_view name) {
  const std::vector<Component*>& order = scene.ComponentsWith(list);
  if (order.empty()) return;
  Scene::WalkScope walk(scene);
  GuardedEach(
      order.size(),
      [&order](size_t i) {
        Component* c = order[i];
        const auto& life = c->Life();
        if (!life.started || life.destroyed || !c->Enabled() || !c->GetSceneObject().ActiveInHierarchy()) return;
        (c->*Hook)();
      },
      [&order, name](size_t i, const char* what) {
        guard_detail::LogFailure(order[i]->Slot(), order[i]->Generation(), name, what);
      });
}
}  // namespace

// ---- The frame --------------------------------------------------------------------------------
//
// 1. latch input; 2. first-frame hooks; 3. fixed physics steps (physics-step hooks, then the
// physics system: bodies move, trigger-enter hooks); 4. frame hooks; 5. routines; 6. tweens;
// 7. late-frame hooks; 8. GUI hooks; 9. end of frame: deferred destruction, then a requested
// scene load, then a snapshot of the preference store goes to its writer (off this thread).
void Engine::Frame(float unscaledDelta) {
  unscaledDelta = std::clamp(unscaledDelta, 0.0f, _time.maximumDeltaTime);
  _time.frameCount += 1;
  _time.unscaledDeltaTime = unscaledDelta;
  _time.deltaTime = unscaledDelta * _time.timeScale;
  _time.unscaledTime += unscaledDelta;
  _time.time += _time.deltaTime;

  {
    // Every step is guarded, so whatever user code throws, the frame reaches its end.
    FlagScope inFrame(_inFrame);
    _input.Latch();
    if (_scene) {
      Scene& scene = *_scene;
      for (auto& s : _systems) Guarded(TypeOf(*s), "AfterInput", [&] { s->AfterInput(scene); });
      RunStarts(scene);
      RunFixedSteps(scene);
      WalkHook<&Component::Update>(scene, Scene::HookList::Update, "Update");
      _routines.Resume(_time);
      for (auto& s : _systems)
        Guarded(TypeOf(*s), "AfterRoutines", [&] { s->AfterRoutines(scene, _time.deltaTime); });
      WalkHook<&Component::LateUpdate>(scene, Scene::HookList::LateUpdate, "LateUpdate");
      WalkHook<&Component::OnGUI>(scene, Scene::HookList::OnGUI, "OnGUI");
    }
  }
  EndOfFrame();
}

void Engine::RunStarts(Scene& scene) {
  // Components added by a Start get theirs next frame: the walk covers the list as it was.
  std::vector<Component*>& pending = scene.PendingStart();
  if (pending.empty() || !scene.StartsMayBeDue()) return;
  // Taken before the walk: what its own hooks activate is looked at next frame.
  const auto stamp = scene.StartsStamp();
  {
    Scene::WalkScope walk(scene);
    for (Component* c : pending) {
      auto& life = c->Life(EngineKey{});
      if (life.started || !life.awoken || life.destroyed || !c->IsActiveAndEnabled()) continue;
      life.started = true;
      if (c->Hooks() & kHookStart) lifecycle::Guard(*c, "Start", &Component::Start);
    }
  }
  // Still the same list unless a Start changed the structure (then it is rebuilt anyway).
  std::erase_if(pending, [](Component* c) { return c->Life().started; });
  scene.NoteStartsWalked(stamp);
}

void Engine::RunFixedSteps(Scene& scene) {
  // Whole fixed steps of the game time accumulated so far; the frame clamp bounds their number.
  while (_time.fixedTime + _time.fixedDeltaTime <= _time.time + 1e-9) {
    _time.fixedTime += _time.fixedDeltaTime;
    WalkHook<&Component::FixedUpdate>(scene, Scene::HookList::FixedUpdate, "FixedUpdate");
    for (auto& s : _systems)
      Guarded(TypeOf(*s), "FixedStep", [&] { s->FixedStep(scene, _time.fixedDeltaTime); });
  }
}

void Engine::EndOfFrame() {
  // Delayed destruction whose time has come joins the queue.
  for (size_t i = 0; i < _delayed.size();) {
    if (_delayed[i].at <= _time.time) {
      _destroyQueue.emplace_back(_delayed[i].slot, _delayed[i].generation);
      _delayed[i] = _delayed.back();
      _delayed.pop_back();
    } else {
      ++i;
    }
  }
  ProcessDestroyQueue();
  if (_pendingUnload) {
    _pendingUnload = false;
    DoUnload();
  } else if (_pendingLoad) {
    PendingLoad load = std::move(*_pendingLoad);
    _pendingLoad.reset();
    DoLoad(load.file, load.buildIndex);
  }
  Guarded("PreferenceStore", "Flush", {}, [&] { _prefs->Flush(); });
}

void Engine::Destroy(Object* object, float delaySeconds) {
  if (!object) return;
  if (delaySeconds > 0) {
    _delayed.push_back({object->Slot(), object->Generation(), _time.time + delaySeconds});
    return;
  }
  _destroyQueue.emplace_back(object->Slot(), object->Generation());
}

void Engine::NotifyDestroying(SceneObject& o) {
  for (auto& s : _systems) Guarded(TypeOf(*s), "ObjectDestroying", [&] { s->ObjectDestroying(o); });
}

void Engine::ProcessDestroyQueue() {
  // Destroy hooks may queue more destruction; keep going until the queue is empty.
  // The queue being worked through is swapped with a kept list, so that neither loses its room.
  while (!_destroyQueue.empty()) {
    std::vector<std::pair<uint32_t, uint32_t>> queue = std::move(_destroySpare);
    queue.clear();
    queue.swap(_destroyQueue);
    struct GiveBack {
      std::vector<std::pair<uint32_t, uint32_t>>& queue;
      std::vector<std::pair<uint32_t, uint32_t>>& spare;
      ~GiveBack() { spare = std::move(queue); }
    } giveBack{queue, _destroySpare};
    for (auto [slot, gen] : queue) {
      Object* o = detail::Resolve(slot, gen);
      if (!o) continue;  // already gone (a parent went first)
      if (auto* so = dynamic_cast<SceneObject*>(o)) {
        if (so->DestroyQueued()) continue;
        so->MarkDestroyQueued(EngineKey{});
        lifecycle::DestroyHooks(*so);
        NotifyDestroying(*so);
        if (!detail::Resolve(slot, gen)) continue;
        Scene& scene = so->GetScene();
        auto& list = so->Parent() ? so->Parent()->ChildList(EngineKey{}) : scene.RootList();
        auto it = std::find_if(list.begin(), list.end(), [so](const auto& p) { return p.get() == so; });
        if (it != list.end()) {
          std::unique_ptr<SceneObject> doomed = std::move(*it);
          list.erase(it);
          scene.NoteObjectRemoved(*doomed);
        }
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (c->Life().destroyQueued) continue;
        if (c->Descriptor().isTransform) {
          Log::ErrorF("Cannot destroy the transform of '{}'; destroy the object instead", c->Name());
          continue;
        }
        c->Life(EngineKey{}).destroyQueued = true;
        lifecycle::DestroyComponentHooks(*c);
        if (!detail::Resolve(slot, gen)) continue;
        auto owned = c->GetSceneObject().RemoveComponentRaw(EngineKey{}, c);
      }
    }
  }
}

// ---- Instantiate ------------------------------------------------------------------------------

namespace {
// The original subtree in scene order, each object with the position of its parent in the list,
// taken before anything is created: a parent inside the original (or the original itself) then
// receives the copy without the copy walk ever reading it.
struct CopyNode {
  const SceneObject* from;
  size_t parent;  // index into the list; unused for the first node
};

void SnapshotSubtree(const SceneObject& root, std::vector<CopyNode>& nodes, std::vector<CopyNode>& stack) {
  nodes.clear();
  stack.clear();
  stack.push_back({&root, 0});
  while (!stack.empty()) {
    const CopyNode n = stack.back();
    stack.pop_back();
    const size_t index = nodes.size();
    nodes.push_back(n);
    for (size_t i = n.from->ChildCount(); i-- > 0;) stack.push_back({n.from->Child(i), index});
  }
}

// What a copy needs while it is made, kept for the next copy so that copying a small subtree
// again (a flying icon per pickup) allocates only the new objects. Only engine code runs while
// it is in use; a copy made meanwhile anyway (from a component's constructor) gets fresh lists.
struct CopyScratch {
  std::vector<CopyNode> nodes, stack;
  std::vector<SceneObject*> copies;
  std::vector<std::pair<const Component*, Component*>> pairs;
  CopyContext ctx;
  bool inUse = false;
  void Clear() {
    copies.clear();
    pairs.clear();
    ctx.map.clear();
  }
};

SceneObject* CopyObject(EngineKey key, Scene& scene, const SceneObject& from, SceneObject* parent, CopyContext& ctx,
                        std::vector<std::pair<const Component*, Component*>>& pairs) {
  const ClassDescriptor& tt = from.GetTransform().Descriptor();
  SceneObject* to = scene.CreateObject(from.Name(), parent, &tt);
  to->SetTag(from.Tag());
  to->SetLayer(from.Layer());
  to->SetActiveSelfRaw(key, from.ActiveSelf());
  ctx.Add(&from, to);
  ctx.Add(&from.GetTransform(), &to->GetTransform());
  pairs.emplace_back(&from.GetTransform(), &to->GetTransform());
  for (const auto& c : from.Components()) {
    if (c.get() == &from.GetTransform()) continue;
    const ClassDescriptor& d = c->Descriptor();
    if (!d.create) continue;
    Component* copy = to->AddComponentRaw(key, d.create(), d);
    copy->SetEnabled(c->Enabled());
    ctx.Add(c.get(), copy);
    pairs.emplace_back(c.get(), copy);
  }
  return to;
}

void CopySettings(const Component& from, Component& to, const CopyContext& ctx) {
  for (const FieldInfo* f : from.Descriptor().AllFields())
    if (f->copy) f->copy(from, to, ctx);
}
}  // namespace

SceneObject* Engine::Instantiate(const SceneObject& original, SceneObject* parent) {
  return InstantiateCopy(original, parent, nullptr, nullptr);
}

SceneObject* Engine::Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                                 SceneObject* parent) {
  return InstantiateCopy(original, parent, &position, &rotation);
}

SceneObject* Engine::InstantiateCopy(const SceneObject& original, SceneObject* parent, const Vec3* position,
                                     const Quat* rotation) {
  if (!_scene) return nullptr;
  Scene& scene = *_scene;
  if (parent && &parent->GetScene() != &scene) {
    Log::ErrorF("Cannot instantiate '{}' under an object of another scene", original.Name());
    return nullptr;
  }
  thread_local CopyScratch shared;
  CopyScratch fresh;
  CopyScratch& scratch = shared.inUse ? fresh : shared;
  scratch.inUse = true;
  scratch.Clear();
  SceneObject* root = nullptr;
  {
    Scene::BuildingScope building(scene);
    SnapshotSubtree(original, scratch.nodes, scratch.stack);
    const auto& nodes = scratch.nodes;
    scratch.copies.resize(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
      scratch.copies[i] = CopyObject(EngineKey{}, scene, *nodes[i].from, i == 0 ? parent : scratch.copies[nodes[i].parent],
                                     scratch.ctx, scratch.pairs);
    root = scratch.copies[0];
    scratch.ctx.Sort();
    // Settings after every object exists, so references into the subtree find their copies.
    for (auto& [from, to] : scratch.pairs) CopySettings(*from, *to, scratch.ctx);
    if (position) root->GetTransform().SetPosition(*position);
    if (rotation) root->GetTransform().SetRotation(*rotation);
    root->RefreshActiveInHierarchy();
  }
  scratch.Clear();
  scratch.inUse = false;
  lifecycle::Activate(*root);
  return root;
}

SceneObject* Engine::InstantiatePrefab(const std::filesystem::path& prefab, SceneObject* parent) {
  if (!_scene) return nullptr;
  const std::string rel = prefab.generic_string();
  if (prefab.is_absolute() || rel.find("..") != std::string::npos) {
    Log::ErrorF("Prefab '{}' must be a path inside the assets folder", rel);
    return nullptr;
  }
  SceneLoader loader(*this);
  std::vector<std::string> errors;
  SceneObject* root = loader.BuildPrefab(_config.assetsDir / prefab, *_scene, parent, errors);
  for (const auto& e : errors) Log::Error(e);
  if (!root) return nullptr;
  if (!errors.empty()) {
    Destroy(root);
    return nullptr;
  }
  lifecycle::Activate(*root);
  return root;
}

// ---- Scenes -----------------------------------------------------------------------------------

namespace {
// The roots as handles: hooks called while walking them may add or remove roots.
std::vector<Handle<SceneObject>> RootSnapshot(const Scene& scene) {
  std::vector<Handle<SceneObject>> out;
  out.reserve(scene.Roots().size());
  for (const auto& r : scene.Roots()) out.emplace_back(r.get());
  return out;
}
}  // namespace

void Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) {
    Log::ErrorF("Scene with build index {} cannot be loaded: the build has {} scenes", buildIndex,
                SceneCountInBuildSettings());
    return;
  }
  _pendingLoad = PendingLoad{_config.assetsDir / _build.scenes[static_cast<size_t>(buildIndex)], buildIndex};
  _pendingUnload = false;
}

void Engine::LoadScene(const std::filesystem::path& sceneFile) {
  int index = -1;
  for (size_t i = 0; i < _build.scenes.size(); ++i)
    if (_config.assetsDir / _build.scenes[i] == sceneFile) index = static_cast<int>(i);
  _pendingLoad = PendingLoad{sceneFile, index};
  _pendingUnload = false;
}

bool Engine::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) {
    Log::ErrorF("Scene with build index {} cannot be loaded: the build has {} scenes", buildIndex,
                SceneCountInBuildSettings());
    return false;
  }
  return LoadSceneNow(_config.assetsDir / _build.scenes[static_cast<size_t>(buildIndex)], buildIndex);
}

bool Engine::LoadSceneNow(const std::filesystem::path& sceneFile, int buildIndex) {
  if (SceneInUse()) {
    // Replacing the scene under a running hook would pull it from under the walk.
    Log::Warning("A scene cannot be loaded at once from inside a frame or a hook; it loads at the end of the frame");
    _pendingLoad = PendingLoad{sceneFile, buildIndex};
    _pendingUnload = false;
    return true;
  }
  return DoLoad(sceneFile, buildIndex);
}

bool Engine::SceneInUse() const {
  return _inFrame || InsideGuardedCall() || (_scene && (_scene->unloading || _scene->Building()));
}

Scene& Engine::NewEmptyScene(std::string name) {
  if (_scene && SceneInUse()) {
    Log::ErrorF("A new scene cannot be made from inside a frame or a hook; scene '{}' stays", _scene->Name());
    return *_scene;
  }
  DoUnload();
  _scene = std::make_unique<Scene>(*this, *this, std::move(name), -1, std::filesystem::path{});
  return *_scene;
}

void Engine::UnloadScene() {
  if (!_scene) return;
  if (SceneInUse()) {
    Log::Warning("A scene cannot be unloaded from inside a frame or a hook; it unloads at the end of the frame");
    _pendingUnload = true;
    _pendingLoad.reset();
    return;
  }
  DoUnload();
}

void Engine::DoUnload() {
  if (!_scene) return;
  Scene& scene = *_scene;
  scene.unloading = true;
  for (auto& s : _systems) Guarded(TypeOf(*s), "SceneUnloading", [&] { s->SceneUnloading(scene); });
  for (const auto& root : RootSnapshot(scene))
    if (SceneObject* r = root.Get()) lifecycle::DestroyHooks(*r);
  _routines.Clear();
  _destroyQueue.clear();
  _delayed.clear();
  _scene.reset();
  // Requests made by the hooks of this unload are met by it, not carried to the next scene.
  _pendingUnload = false;
}

bool Engine::DoLoad(const std::filesystem::path& file, int buildIndex) {
  SceneLoader loader(*this);
  std::vector<std::string> errors;
  std::optional<SceneData> data;
  // Bad scene data is reported as errors; whatever else a loader throws (memory) still never
  // leaves the call.
  if (!Guarded("SceneLoader", "Parse", file.string(), [&] { data = loader.Parse(file, errors); }) || !data) {
    for (const auto& e : errors) Log::Error(e);
    return false;
  }
  DoUnload();
  _scene = std::make_unique<Scene>(*this, *this, data->name, buildIndex, file);
  bool built = false;
  Guarded("SceneLoader", "Build", file.string(), [&] { built = loader.Build(*data, *_scene, errors); });
  if (!built) {
    for (const auto& e : errors) Log::Error(e);
    // A half-built scene never runs.
    DoUnload();
    return false;
  }
  // Creation hooks of every active object, in scene order, before any first-frame hook.
  for (const auto& root : RootSnapshot(*_scene))
    if (SceneObject* r = root.Get()) lifecycle::Activate(*r);
  return true;
}

// ---- Build list -------------------------------------------------------------------------------

std::optional<BuildList> BuildList::Load(const std::filesystem::path& assetsDir, std::string& error) {
  const auto file = assetsDir / "build.json";
  std::string problem;
  auto text = ReadRegularFile(file, &problem);
  if (!text) {
    error = file.string() + ": " + problem;
    return std::nullopt;
  }
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded()) {
    error = file.string() + ": not valid JSON";
    return std::nullopt;
  }
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    error = file.string() + ": /scenes: expected an array of scene files";
    return std::nullopt;
  }
  BuildList b;
  for (size_t i = 0; i < j["scenes"].size(); ++i) {
    const auto& s = j["scenes"][i];
    if (!s.is_string()) {
      error = file.string() + ": /scenes/" + std::to_string(i) + ": expected a scene file name";
      return std::nullopt;
    }
    b.scenes.emplace_back(s.get<std::string>());
  }
  return b;
}

}  // namespace engine
