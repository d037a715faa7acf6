/*
 * Reads a state machine from JSON and runs it on named parameters. The codecs check each piece on
 * its own and throw a DataError with the path of the bad value. Awake then copies the parameter
 * defaults into live values, picks the starting state and logs names that match nothing. From then
 * on game code changes the live values through the setters, and LateUpdate advances the state's
 * time and looks for a transition to take. Setters and getters find no parameter until Awake has
 * filled the values.
 */
#include "engine/animation/animator.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/engine_core.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/value_codec.h"

namespace engine {
namespace {

const nlohmann::json& RequireObject(const nlohmann::json& j, const std::string& path, const char* what) {
  if (!j.is_object()) throw DataError(path, what);
  return j;
}

// A missing key leaves out as it was, so whatever the caller put there beforehand is the default.
// The key is appended to the path so that an error points at the exact value: "exitTime" under
// "/transitions/2" is reported as "/transitions/2/exitTime".
template <class T>
void Read(const nlohmann::json& j, const char* key, T& out, LoadContext& ctx, const std::string& path) {
  if (auto it = j.find(key); it != j.end()) ValueCodec<T>::Load(out, *it, ctx, path + "/" + key);
}

// Read passes over absent keys in silence, so without this check a misspelt key would load as the
// default with no error.
void OnlyKeys(const nlohmann::json& j, std::initializer_list<const char*> keys, const std::string& path,
              const char* expected) {
  for (const auto& [k, v] : j.items()) {
    bool known = false;
    for (const char* key : keys) known = known || k == key;
    if (!known) throw DataError(path + "/" + k, expected);
  }
}

}  // namespace

void ValueCodec<AnimatorParameter>::Load(AnimatorParameter& v, const nlohmann::json& j, LoadContext& ctx,
                                         const std::string& path) {
  RequireObject(j, path, "an animator parameter {name, type, default}");
  OnlyKeys(j, {"name", "type", "default"}, path, "name, type or default");
  Read(j, "name", v.name, ctx, path);
  std::string type = "bool";
  Read(j, "type", type, ctx, path);
  if (type == "bool") v.type = AnimatorParameterType::Bool;
  else if (type == "trigger") v.type = AnimatorParameterType::Trigger;
  else if (type == "float") v.type = AnimatorParameterType::Float;
  else if (type == "int") v.type = AnimatorParameterType::Int;
  else throw DataError(path + "/type", "bool, trigger, float or int");
  // Live values of every type are held as a float, so true and false become 1 and 0 here, whatever
  // the parameter's type.
  if (auto it = j.find("default"); it != j.end()) {
    if (it->is_boolean()) v.defaultValue = it->get<bool>() ? 1.0f : 0.0f;
    else ValueCodec<float>::Load(v.defaultValue, *it, ctx, path + "/default");
  }
  if (v.name.empty()) throw DataError(path + "/name", "a parameter name");
}

void ValueCodec<AnimatorCondition>::Load(AnimatorCondition& v, const nlohmann::json& j, LoadContext& ctx,
                                         const std::string& path) {
  RequireObject(j, path, "a condition {parameter, mode, threshold}");
  OnlyKeys(j, {"parameter", "mode", "threshold"}, path, "parameter, mode or threshold");
  Read(j, "parameter", v.parameter, ctx, path);
  std::string mode = "if";
  Read(j, "mode", mode, ctx, path);
  static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
      {"if", AnimatorConditionMode::If},         {"ifNot", AnimatorConditionMode::IfNot},
      {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
      {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual}};
  bool found = false;
  for (const auto& [name, m] : kModes)
    if (mode == name) {
      v.mode = m;
      found = true;
    }
  if (!found) throw DataError(path + "/mode", "if, ifNot, greater, less, equals or notEqual");
  Read(j, "threshold", v.threshold, ctx, path);
}

void ValueCodec<AnimatorState>::Load(AnimatorState& v, const nlohmann::json& j, LoadContext& ctx,
                                     const std::string& path) {
  // The short form, a bare name, leaves the length untouched.
  if (j.is_string()) {
    v.name = j.get<std::string>();
    return;
  }
  RequireObject(j, path, "a state name or {name, length}");
  OnlyKeys(j, {"name", "length"}, path, "name or length");
  Read(j, "name", v.name, ctx, path);
  Read(j, "length", v.length, ctx, path);
}

void ValueCodec<AnimatorTransition>::Load(AnimatorTransition& v, const nlohmann::json& j, LoadContext& ctx,
                                          const std::string& path) {
  RequireObject(j, path, "a transition {from, to, conditions, hasExitTime, exitTime, canTransitionToSelf}");
  OnlyKeys(j, {"from", "to", "conditions", "hasExitTime", "exitTime", "canTransitionToSelf"}, path,
           "from, to, conditions, hasExitTime, exitTime or canTransitionToSelf");
  // The state and parameter names can't be checked here, where one transition is seen alone; Awake
  // compares them with the full lists.
  Read(j, "from", v.from, ctx, path);
  Read(j, "to", v.to, ctx, path);
  Read(j, "conditions", v.conditions, ctx, path);
  Read(j, "hasExitTime", v.hasExitTime, ctx, path);
  Read(j, "exitTime", v.exitTime, ctx, path);
  Read(j, "canTransitionToSelf", v.canTransitionToSelf, ctx, path);
}

void Animator::Describe(ClassBuilder<Animator>& c) {
  c.Setting("parameters", &Animator::parameters);
  c.Setting("states", &Animator::states);
  c.Setting("defaultState", &Animator::defaultState);
  c.Setting("transitions", &Animator::transitions);
  c.Setting("speed", &Animator::speed);
}

void Animator::Awake() {
  // A second run would put every parameter and the current state back to their defaults.
  if (_initialised) return;
  _initialised = true;
  for (const AnimatorParameter& p : parameters) {
    // Flags are brought to exactly 0 or 1: a default of 0.5 becomes 1 for a bool but stays 0.5 for
    // a float. When two parameters share a name, the later one replaces the earlier.
    const bool flag = p.type == AnimatorParameterType::Bool || p.type == AnimatorParameterType::Trigger;
    _values[p.name] = Value{p.type, flag ? (p.defaultValue != 0 ? 1.0f : 0.0f) : p.defaultValue};
  }
  _current = !defaultState.empty() ? defaultState : (states.empty() ? std::string() : states.front().name);
  // Bad names are logged and the transition stays in the list. A condition on an unknown parameter
  // keeps its transition from firing, because Holds returns false for it. "any" is reserved in
  // from and is not looked up as a state.
  for (const AnimatorTransition& t : transitions) {
    if (!State(t.to)) Log::ErrorF("Animator on '{}': transition to unknown state '{}'", Name(), t.to);
    if (t.from != "any" && !State(t.from))
      Log::ErrorF("Animator on '{}': transition from unknown state '{}'", Name(), t.from);
    for (const AnimatorCondition& c : t.conditions)
      if (!_values.contains(c.parameter))
        Log::ErrorF("Animator on '{}': condition on unknown parameter '{}'", Name(), c.parameter);
  }
}

Animator::Value* Animator::Find(const std::string& name, AnimatorParameterType a, AnimatorParameterType b) {
  // The cast only takes off the const added on this same line, since the object itself is not
  // const here.
  return const_cast<Value*>(static_cast<const Animator*>(this)->Find(name, a, b));
}

// Takes two accepted types so that GetBool can read triggers too; the other callers pass one type
// twice. A parameter of another type is reported just like a missing one, and on null the setters
// do nothing and the getters give 0 or false.
const Animator::Value* Animator::Find(const std::string& name, AnimatorParameterType a,
                                      AnimatorParameterType b) const {
  auto it = _values.find(name);
  if (it == _values.end() || (it->second.type != a && it->second.type != b)) {
    Log::WarningF("Animator on '{}': Parameter '{}' does not exist.", Name(), name);
    return nullptr;
  }
  return &it->second;
}

void Animator::SetBool(const std::string& name, bool value) {
  if (Value* v = Find(name, AnimatorParameterType::Bool, AnimatorParameterType::Bool)) v->number = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& name) const {
  const Value* v = Find(name, AnimatorParameterType::Bool, AnimatorParameterType::Trigger);
  return v && v->number != 0;
}
void Animator::SetTrigger(const std::string& name) {
  // The trigger stays set across steps until a transition with a condition on it is taken or
  // ResetTrigger clears it.
  if (Value* v = Find(name, AnimatorParameterType::Trigger, AnimatorParameterType::Trigger)) v->number = 1;
}
void Animator::ResetTrigger(const std::string& name) {
  if (Value* v = Find(name, AnimatorParameterType::Trigger, AnimatorParameterType::Trigger)) v->number = 0;
}
void Animator::SetFloat(const std::string& name, float value) {
  if (Value* v = Find(name, AnimatorParameterType::Float, AnimatorParameterType::Float)) v->number = value;
}
float Animator::GetFloat(const std::string& name) const {
  const Value* v = Find(name, AnimatorParameterType::Float, AnimatorParameterType::Float);
  return v ? v->number : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
  if (Value* v = Find(name, AnimatorParameterType::Int, AnimatorParameterType::Int))
    v->number = static_cast<float>(value);
}
int Animator::GetInteger(const std::string& name) const {
  const Value* v = Find(name, AnimatorParameterType::Int, AnimatorParameterType::Int);
  return v ? static_cast<int>(v->number) : 0;
}

const AnimatorState* Animator::State(const std::string& name) const {
  for (const AnimatorState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

// Playing the current state restarts its time. Conditions are not consulted, pending triggers stay
// set and the count of transitions taken does not change.
void Animator::Play(const std::string& state) {
  if (!State(state)) {
    Log::WarningF("Animator on '{}': State '{}' does not exist.", Name(), state);
    return;
  }
  _current = state;
  _stateTime = 0;
}

bool Animator::Holds(const AnimatorCondition& c) const {
  auto it = _values.find(c.parameter);
  // No warning here, as this runs on every step; Awake has already logged the name.
  if (it == _values.end()) return false;
  const float x = it->second.number;
  switch (c.mode) {
    case AnimatorConditionMode::If: return x != 0;
    case AnimatorConditionMode::IfNot: return x == 0;
    case AnimatorConditionMode::Greater: return x > c.threshold;
    case AnimatorConditionMode::Less: return x < c.threshold;
    // Both sides are rounded to the nearest whole number, halves away from zero: with a threshold
    // of 2, a value of 2.4 is equal and 2.5, rounded to 3, is not.
    case AnimatorConditionMode::Equals: return std::lround(x) == std::lround(c.threshold);
    case AnimatorConditionMode::NotEqual: return std::lround(x) != std::lround(c.threshold);
  }
  return false;
}

// Tests everything before changing anything, so a transition that fails on one condition leaves
// its triggers pending for another transition or a later step.
bool Animator::TryTake(const AnimatorTransition& t, bool fromAny) {
  // Without this, an "any" transition on a bool that stays true would enter its own target again
  // on each step and hold the state's time at 0. A transition that names its own state in from is
  // not held back.
  if (fromAny && t.to == _current && !t.canTransitionToSelf) return false;
  if (t.conditions.empty() && !t.hasExitTime) return false;  // would fire every step
  if (t.hasExitTime) {
    const AnimatorState* s = State(_current);
    // Exit time counts in lengths of the current state: with length 2 and exitTime 0.75 the
    // transition waits until the state time reaches 1.5. A state with no positive length counts as
    // 1 long.
    const float length = s && s->length > 0 ? s->length : 1.0f;
    if (_stateTime / length < t.exitTime) return false;
  }
  for (const AnimatorCondition& c : t.conditions)
    if (!Holds(c)) return false;
  // Taking the transition uses up its triggers, so one SetTrigger call does not fire a second
  // transition. Bools and numbers keep their values.
  for (const AnimatorCondition& c : t.conditions) {
    auto it = _values.find(c.parameter);
    if (it != _values.end() && it->second.type == AnimatorParameterType::Trigger) it->second.number = 0;
  }
  _current = t.to;
  // Time past the exit point is dropped, not carried into the new state.
  _stateTime = 0;
  ++_transitionsTaken;
  return true;
}

// Takes at most one transition per step, so a chain through two states needs two steps even if all
// conditions hold. Transitions from "any" come before those of the current state, and within each
// group the list order decides. With speed 0 the state time stands still, but conditions are still
// tested.
void Animator::Step(float dt) {
  _stateTime += dt * speed;
  for (const AnimatorTransition& t : transitions)
    if (t.from == "any" && TryTake(t, true)) return;
  for (const AnimatorTransition& t : transitions)
    if (t.from == _current && TryTake(t, false)) return;
}

void Animator::LateUpdate() { Step(GetCore().GetTime().deltaTime); }

}  // namespace engine
