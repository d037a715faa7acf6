#pragma once
// An animator as data: named parameters (bool, trigger, float, integer) and a small state graph
// from the scene. Each late-frame step advances the current state's time and takes at most one
// transition whose conditions hold (transitions from any state first, then those of the
// current state, each list in its order); taking a transition consumes the triggers its
// conditions name. A trigger no transition consumes stays set. Disabled, it stands still and
// keeps its parameters. Scene data:
//   "parameters":[{"name":"IsRunning","type":"bool"},{"name":"IsEnded","type":"trigger"},
//                 {"name":"Speed","type":"float","default":1}],
//   "states":[{"name":"Idle"},{"name":"Run","length":0.8}], "defaultState":"Idle",
//   "transitions":[{"from":"Idle","to":"Run","conditions":[{"parameter":"IsRunning","mode":"if"}]},
//                  {"from":"any","to":"End","conditions":[{"parameter":"IsEnded","mode":"if"}]},
//                  {"from":"Jump","to":"Run","hasExitTime":true,"exitTime":1}]
// Condition modes: if, ifNot (bool and trigger), greater, less (float and int), equals,
// notEqual (int).
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/value_codec_fwd.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultValue = 0;  // bools and triggers: non-zero is set
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
};

struct AnimatorState {
  std::string name;
  float length = 1;  // seconds of one pass, for exit times
};

struct AnimatorTransition {
  std::string from;  // a state name, or "any"
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // in passes of the state (normalised time)
  bool canTransitionToSelf = false;  // "any" transitions only
};

template <>
struct ValueCodec<AnimatorParameter> {
  static void Load(AnimatorParameter& v, const nlohmann::json& j, LoadContext& ctx, const std::string& path);
  static void Remap(AnimatorParameter&, const CopyContext&) {}
};
template <>
struct ValueCodec<AnimatorCondition> {
  static void Load(AnimatorCondition& v, const nlohmann::json& j, LoadContext& ctx, const std::string& path);
  static void Remap(AnimatorCondition&, const CopyContext&) {}
};
template <>
struct ValueCodec<AnimatorState> {
  static void Load(AnimatorState& v, const nlohmann::json& j, LoadContext& ctx, const std::string& path);
  static void Remap(AnimatorState&, const CopyContext&) {}
};
template <>
struct ValueCodec<AnimatorTransition> {
  static void Load(AnimatorTransition& v, const nlohmann::json& j, LoadContext& ctx, const std::string& path);
  static void Remap(AnimatorTransition&, const CopyContext&) {}
};

class Animator : public Component {
 public:
  static constexpr std::string_view TypeName = "Animator";
  static void Describe(ClassBuilder<Animator>& c);

  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::string defaultState;
  std::vector<AnimatorTransition> transitions;
  float speed = 1;

  // An unknown name, or one of another type, is logged as a warning and changes nothing.
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  bool HasParameter(const std::string& name) const { return _values.contains(name); }

  const std::string& CurrentState() const { return _current; }
  bool IsInState(const std::string& name) const { return _current == name; }
  float StateTime() const { return _stateTime; }
  // Jumps to a state at once.
  void Play(const std::string& state);
  // Transitions taken since creation (tests).
  int TransitionCount() const { return _transitionsTaken; }

  void Awake() override;
  void LateUpdate() override;
  // One step of dt seconds (LateUpdate calls it with the frame's time).
  void Step(float dt);

 private:
  struct Value {
    AnimatorParameterType type;
    float number = 0;  // float and int values; 0 or 1 for bools and triggers
  };
  Value* Find(const std::string& name, AnimatorParameterType a, AnimatorParameterType b);
  const Value* Find(const std::string& name, AnimatorParameterType a, AnimatorParameterType b) const;
  bool Holds(const AnimatorCondition& c) const;
  const AnimatorState* State(const std::string& name) const;
  bool TryTake(const AnimatorTransition& t, bool fromAny);

  std::unordered_map<std::string, Value> _values;
  std::string _current;
  float _stateTime = 0;
  int _transitionsTaken = 0;
  bool _initialised = false;
};

}  // namespace engine
