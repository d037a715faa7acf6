#pragma once
// One subscription of the signal bus: a target component and the method to call on it. The
// target is a weak handle, so a subscription never calls into a destroyed component.
#include <memory>

#include "engine/component.h"
#include "engine/guard.h"
#include "engine/object.h"
#include "framework/injection/signal_method.h"

namespace framework {

class ActualPointerToMethod {
 public:
  ActualPointerToMethod(engine::Handle<engine::Component> obj, std::shared_ptr<const SignalMethod> info)
      : _obj(obj), _info(std::move(info)) {}

  // Calls the method on the target with the signal; does nothing when either is absent (or the
  // target was destroyed). The call goes through the engine's guard: a failing handler is logged
  // as "<handler> of <class> on '<object>' failed: ..." and the call returns normally.
  void CallAll(const void* data) const {
    engine::Component* target = _obj.Get();
    // Held as locals: a handler that subscribes may move this subscription inside its list.
    const SignalMethod* method = _info.get();
    if (!target || !method) return;
    engine::Guarded(*target, method->HookName(), [&] { method->Invoke(*target, data); });
  }
  // The very same target (identity, not the engine's equality of empty handles) and an equal
  // method.
  bool IsSame(const engine::Handle<engine::Component>& obj, const SignalMethod& info) const;

  const engine::Handle<engine::Component>& Target() const { return _obj; }
  const SignalMethod* Method() const { return _info.get(); }

 private:
  engine::Handle<engine::Component> _obj;
  std::shared_ptr<const SignalMethod> _info;
};

}  // namespace framework
