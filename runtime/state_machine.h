#pragma once
// A component that switches its object between named states. Each state is a component derived
// from State; the machine forwards its frame and physics-step hooks to the active state and
// enters a new state after an optional delay of game time.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/registry.h"
#include "engine/routine.h"
#include "engine/value_codec.h"

namespace runtime {

class StateMachine;

class State : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "State";

  // The owning machine, set by the machine's creation hook.
  engine::Handle<runtime::StateMachine> StateMachine;

  virtual void StateEnter() = 0;
  virtual void StateUpdate() = 0;
  virtual void StateFixedUpdate() = 0;
  virtual void StateExit() = 0;
};

// One entry of the machine's list, as the scene sets it: {"Name": "Idle", "Component": "/Path"}.
struct StateData {
  std::string Name;
  engine::Handle<State> Component;
};

class StateMachine : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "StateMachine";
  static void Describe(engine::ClassBuilder<StateMachine>& c) { c.Setting("states", &StateMachine::states); }

  std::vector<StateData> states;

  // The name given to the last accepted SetState; empty before the first. It changes at once,
  // before the new state is entered.
  const std::string& ActiveStateName() const { return activeStateName; }
  // The state receiving the forwarded hooks (the old one while a switch is pending).
  State* ActiveState() const { return activeState.Get(); }

  // Exits the active state now and enters the named one after waitTime seconds of game time
  // (never inside this call, even for 0). Asking for the state that is active does nothing.
  void SetState(const std::string& state, float waitTime = 0);

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  engine::Routine WaitTime(float time, std::function<void()> callBack);
  void Enter(const std::string& state);

  std::unordered_map<std::string, StateData> stateDict;
  engine::Handle<State> activeState;
  std::string activeStateName;
  engine::RoutineHandle entryRoutine;
};

}  // namespace runtime

namespace engine {
template <>
struct ValueCodec<runtime::StateData> {
  // In state_machine.cpp, so that the files describing states do not compile the JSON library.
  static void Load(runtime::StateData& v, const nlohmann::json& j, LoadContext& ctx, const std::string& path);
  static void Remap(runtime::StateData& v, const CopyContext& ctx) {
    ValueCodec<Handle<runtime::State>>::Remap(v.Component, ctx);
  }
};
}  // namespace engine
