#pragma once
// A loaded scene: its root objects in order, and the scene-order walks that lookups and the
// frame use. Scene order is depth first from each root in root order, each object's components
// in their order.
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "engine/scene_object.h"
#include "engine/tree_walk.h"
#include "engine/value_codec_fwd.h"

namespace engine {

class Engine;
class EngineCore;

class Scene {
 public:
  // engine and core: the same engine, whole and as its parts see it.
  Scene(Engine& engine, EngineCore& core, std::string name, int buildIndex, std::filesystem::path file);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& GetEngine() const { return *_engine; }
  EngineCore& GetCore() const { return *_core; }
  const std::string& Name() const { return _name; }
  int BuildIndex() const { return _buildIndex; }
  const std::filesystem::path& File() const { return _file; }

  // A new object under parent (nullptr: a new root), active, with a Transform or, when given, a
  // class derived from Transform (UI objects use a rectangle).
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr,
                            const ClassDescriptor* transformType = nullptr);
  const SceneObject::ObjectList& Roots() const { return _roots; }
  SceneObject::ObjectList& RootList() { return _roots; }

  // "/Root/Child" (or "Root/Child").
  SceneObject* Find(std::string_view path) const;
  SceneObject* FindWithTag(std::string_view tag) const;  // first active object with the tag

  template <class T>
  T* FindFirst(bool includeInactive = false) const {
    return static_cast<T*>(FindFirst(Registry::Of<T>(), includeInactive));
  }
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : FindAll(Registry::Of<T>(), includeInactive)) out.push_back(static_cast<T*>(c));
    return out;
  }
  Component* FindFirst(const ClassDescriptor& type, bool includeInactive) const;
  std::vector<Component*> FindAll(const ClassDescriptor& type, bool includeInactive) const;

  // Every object, depth first in scene order.
  template <class F>
  void ForEachObject(F&& f) const {
    for (const auto& r : _roots) detail::WalkDepthFirst(*r, [&f](SceneObject& o) {
        f(o);
        return true;
      });
  }

  // While building (loading, instantiating) creation hooks wait; the builder runs them after.
  bool Building() const { return _building > 0; }
  void BeginBuilding() { ++_building; }
  void EndBuilding() { --_building; }
  class BuildingScope {
   public:
    explicit BuildingScope(Scene& scene) : _scene(scene) { _scene.BeginBuilding(); }
    ~BuildingScope() { _scene.EndBuilding(); }
    BuildingScope(const BuildingScope&) = delete;
    BuildingScope& operator=(const BuildingScope&) = delete;

   private:
    Scene& _scene;
  };

  // Flat component list in scene order, derived again after the structure changed: walked
  // again after a change that moves things about, mended after objects were made or destroyed.
  void MarkStructureChanged() {
    _orderDirty = true;
    ++_structureVersion;
  }
  void NoteObjectMade(SceneObject& o);  // o is already in its parent's list, with its transform
  void NoteComponentAdded(SceneObject& o);
  void NoteComponentRemoved(const Component& c);
  void NoteObjectRemoved(const SceneObject& o);  // o is out of the tree; its subtree still exists
  void NoteObjectMoved(SceneObject& o);  // o has its new parent or sibling place already
  // Moves on at every change of the structure (objects, components, parents, sibling order), so
  // systems that cache what they derived from it know when to derive again.
  uint64_t StructureVersion() const { return _structureVersion; }
  // During a walk the list stays as it was when the walk began; components added meanwhile are
  // seen by the next walk. Pointers in it stay valid for the frame (destruction is deferred).
  const std::vector<Component*>& ComponentsInOrder();
  void BeginWalk() { ++_walking; }
  void EndWalk() { --_walking; }
  // BeginWalk for a scope, ended however the scope is left.
  class WalkScope {
   public:
    explicit WalkScope(Scene& scene) : _scene(scene) { _scene.BeginWalk(); }
    ~WalkScope() { _scene.EndWalk(); }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

   private:
    Scene& _scene;
  };

  // The components that override a hook, in scene order (kept with the list above), so that a
  // walk touches only them.
  enum class HookList { FixedUpdate, Update, LateUpdate, OnGUI, Count };
  const std::vector<Component*>& ComponentsWith(HookList hook);
  // Components that have not had their first-frame hook, in scene order. RunStarts drops the
  // ones it started.
  std::vector<Component*>& PendingStart();
  // The waiting list keeps components that cannot start yet (on inactive objects, disabled) for
  // as long as that lasts. A component only becomes able to start through an activation or a
  // change of the structure, so the first-frame walk is skipped while neither happened since a
  // walk that began at StartsStamp().
  void NoteActivation() { ++_activations; }
  std::pair<uint64_t, uint64_t> StartsStamp() const { return {_structureVersion, _activations}; }
  bool StartsMayBeDue() const { return !_startsWalked || *_startsWalked != StartsStamp(); }
  void NoteStartsWalked(std::pair<uint64_t, uint64_t> stamp) { _startsWalked = stamp; }
  bool unloading = false;

  // The material files (and other named assets) this scene's data has loaded.
  SharedAssets& Shared() { return _shared; }

 private:

  Engine* _engine;
  EngineCore* _core;
  std::string _name;
  int _buildIndex;
  std::filesystem::path _file;
  SceneObject::ObjectList _roots;
  int _building = 0;
  int _walking = 0;
  bool _orderDirty = true;
  uint64_t _structureVersion = 0;
  uint64_t _activations = 0;
  std::optional<std::pair<uint64_t, uint64_t>> _startsWalked;
  std::vector<Component*> _order;
  std::vector<Component*> _hookLists[static_cast<int>(HookList::Count)];
  std::vector<Component*> _pendingStart;
  // What changed since the lists were derived, when they can be mended: subtrees made (each
  // object of them carries this epoch) and components gone.
  uint64_t _epoch = 1;
  std::vector<Handle<SceneObject>> _made;
  struct Removed {
    const Component* c;  // compared, never read: it is gone
    uint8_t bits;        // its lists, as BitsOf said while it was there
  };
  std::vector<Removed> _removed;
  size_t _removeHint = 0;  // where the last removed component was found in _order
  // Beside _order: which hook lists each component is in, and whether it may still wait for
  // its first frame (cleared once it is seen started).
  std::vector<uint8_t> _orderBits;
  std::vector<Component*> _scratch;
  std::vector<uint8_t> _scratchBits;
  static uint8_t BitsOf(const Component& c);
  bool TakeOutRemoved();
  SharedAssets _shared;
  bool ListsStale() const { return _orderDirty || !_made.empty() || !_removed.empty(); }
  bool InsertMade(SceneObject& o);
  void Rebuild();
};

}  // namespace engine
