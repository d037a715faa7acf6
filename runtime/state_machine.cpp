#include "runtime/state_machine.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace runtime {

void StateMachine::Awake() {
  for (size_t i = 0; i < states.size(); ++i) {
    const StateData& entry = states[i];
    // An incomplete entry stops the set-up there, as the list is expected to be complete.
    if (entry.Name.empty() || !entry.Component) {
      engine::Log::ErrorF("StateMachine on \"{}\": entry {} needs a name and a State component", Name(), i);
      return;
    }
    stateDict[entry.Name] = entry;  // a later entry of the same name replaces an earlier one
    entry.Component->StateMachine = this;
  }
}

void StateMachine::Update() {
  if (State* s = activeState.Get()) s->StateUpdate();
}

void StateMachine::FixedUpdate() {
  if (State* s = activeState.Get()) s->StateFixedUpdate();
}

void StateMachine::SetState(const std::string& state, float waitTime) {
  auto it = stateDict.find(state);
  if (it == stateDict.end()) {
    engine::Log::Error("State does not exist");
    return;
  }
  // Against the state that is active, not a pending one; two absent states are equal.
  if (it->second.Component == activeState) return;
  activeStateName = state;
  if (State* s = activeState.Get()) s->StateExit();
  if (entryRoutine) StopRoutine(entryRoutine);
  entryRoutine = StartRoutine(WaitTime(waitTime, [this, state] { Enter(state); }));
}

void StateMachine::Enter(const std::string& state) {
  // Cleared first: StateEnter may call SetState, whose new entry must stay stoppable.
  entryRoutine = {};
  auto it = stateDict.find(state);
  if (it == stateDict.end()) return;
  activeState = it->second.Component;
  if (State* s = activeState.Get()) s->StateEnter();
}

engine::Routine StateMachine::WaitTime(float time, std::function<void()> callBack) {
  co_await engine::WaitForSeconds(time);
  if (callBack) callBack();
}

}  // namespace runtime

void engine::ValueCodec<runtime::StateData>::Load(runtime::StateData& v, const nlohmann::json& j, LoadContext& ctx,
                                                  const std::string& path) {
  if (!j.is_object()) throw DataError(path, "an object with \"Name\" and \"Component\"");
  if (j.contains("Name")) ValueCodec<std::string>::Load(v.Name, j["Name"], ctx, path + "/Name");
  if (j.contains("Component"))
    ValueCodec<Handle<runtime::State>>::Load(v.Component, j["Component"], ctx, path + "/Component");
}
