/*
 * Handles the two less common needs of a subscription: reporting what a handler threw, and telling
 * whether it matches a given target and method.
 */
#include "framework/injection/actual_pointer_to_method.h"

#include <exception>

#include "engine/log.h"
#include "framework/injection/type_names.h"

namespace framework {

void ActualPointerToMethod::ReportFailure(const SignalMethod& method, const std::exception_ptr& error) {
  try {
    // An exception_ptr cannot be inspected directly; throwing it again lets the catch clauses sort
    // it by type.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    engine::Log::ErrorF("Signal handler {} failed on {}: {}: {}", method.Name(), ReadableTypeName(method.SignalType()),
                        ReadableTypeName(typeid(e)), e.what());
  } catch (...) {
    engine::Log::ErrorF("Signal handler {} failed on {}: unknown exception", method.Name(),
                        ReadableTypeName(method.SignalType()));
  }
}

bool ActualPointerToMethod::IsSame(const engine::Handle<engine::Component>& obj, const SignalMethod& info) const {
  // Equal slots with different generations are different targets. A subscription without a method
  // matches nothing.
  return obj.Slot() == _obj.Slot() && obj.Generation() == _obj.Generation() && _info && _info->Equals(info);
}

}  // namespace framework
