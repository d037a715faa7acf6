#pragma once
// The base of every component, with the engine's hooks. A component lives on exactly one scene
// object and is owned by it. The hooks are virtual; the registry notes at registration which ones
// a class overrides, so the frame only walks the components that have a given hook.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/engine_key.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

class SceneObject;
class Transform;
class Scene;
class Engine;
class EngineCore;
class Collider;
struct ClassDescriptor;
template <class T>
class ClassBuilder;

class Component : public Object {
 public:
  static constexpr std::string_view TypeName = "Component";

  Component() = default;
  ~Component() override;

  SceneObject& GetSceneObject() const { return *_object; }
  Transform& GetTransform() const;
  Engine& GetEngine() const;
  EngineCore& GetCore() const;  // for the engine's parts, which sit below the Engine class
  Scene& GetScene() const;
  const std::string& Name() const;
  const ClassDescriptor& Descriptor() const { return *_descriptor; }

  // Components whose class can be switched off (renderers, labels, animators, behaviours).
  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Routines run on this component and end when its object is deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  RoutineHandle StartRoutine(std::unique_ptr<IStepRoutine> steps);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  // Hooks, in the order of the frame (docs/architecture.md).
  virtual void Awake() {}        // creation hook
  virtual void OnEnable() {}
  virtual void Start() {}        // first-frame hook
  virtual void FixedUpdate() {}  // physics-step hook
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void Update() {}       // frame hook
  virtual void LateUpdate() {}   // late-frame hook
  virtual void OnGUI() {}        // immediate-mode GUI hook
  virtual void OnDisable() {}    // disable hook
  virtual void OnDestroy() {}    // destroy hook

  // Engine bookkeeping: readable by all, changed only by the engine (EngineKey).
  struct LifeState {
    bool awoken = false;
    bool started = false;
    bool enabledNotified = false;  // OnEnable ran without a matching OnDisable
    bool destroyQueued = false;
    bool destroyed = false;        // OnDestroy ran
  };
  const LifeState& Life() const { return _life; }
  LifeState& Life(EngineKey) { return _life; }
  void Attach(EngineKey, SceneObject* object, const ClassDescriptor* descriptor, uint32_t hooks) {
    _object = object;
    _descriptor = descriptor;
    _hooks = hooks;
  }
  uint32_t Hooks() const { return _hooks; }

 private:
  SceneObject* _object = nullptr;
  const ClassDescriptor* _descriptor = nullptr;
  uint32_t _hooks = 0;
  bool _enabled = true;
  LifeState _life;
};

// Hook bits, set by the registry from the overrides of a class.
enum HookBits : uint32_t {
  kHookAwake = 1u << 0,
  kHookOnEnable = 1u << 1,
  kHookStart = 1u << 2,
  kHookFixedUpdate = 1u << 3,
  kHookOnTriggerEnter = 1u << 4,
  kHookUpdate = 1u << 5,
  kHookLateUpdate = 1u << 6,
  kHookOnGUI = 1u << 7,
  kHookOnDisable = 1u << 8,
  kHookOnDestroy = 1u << 9,
};

template <class T>
constexpr uint32_t HookMaskOf() {
  uint32_t m = 0;
  // A hook counts as overridden when the member named in T is not Component's own.
  if (!std::is_same_v<decltype(&T::Awake), void (Component::*)()>) m |= kHookAwake;
  if (!std::is_same_v<decltype(&T::OnEnable), void (Component::*)()>) m |= kHookOnEnable;
  if (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) m |= kHookStart;
  if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
  if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>) m |= kHookOnTriggerEnter;
  if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
  if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
  if (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) m |= kHookOnGUI;
  if (!std::is_same_v<decltype(&T::OnDisable), void (Component::*)()>) m |= kHookOnDisable;
  if (!std::is_same_v<decltype(&T::OnDestroy), void (Component::*)()>) m |= kHookOnDestroy;
  return m;
}

}  // namespace engine
