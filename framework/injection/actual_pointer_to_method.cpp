/*
 * Matches subscriptions by handle slot and generation, without calling Get on the target.
 */
#include "framework/injection/actual_pointer_to_method.h"

namespace framework {

bool ActualPointerToMethod::IsSame(const engine::Handle<engine::Component>& obj, const SignalMethod& info) const {
  // A null _info matches nothing, even when the handles agree.
  return obj.Slot() == _obj.Slot() && obj.Generation() == _obj.Generation() && _info && _info->Equals(info);
}

}  // namespace framework
