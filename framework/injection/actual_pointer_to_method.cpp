#include "framework/injection/actual_pointer_to_method.h"

#include <exception>

#include "engine/log.h"
#include "framework/injection/type_names.h"

void ActualPointerToMethod::CallAll(const void* data) const {
  engine::Component* target = _obj.Get();
  // Held as locals: a handler that subscribes may move this subscription inside its list.
  const SignalMethod* method = _info.get();
  if (!target || !method) return;
  try {
    method->Invoke(*target, data);
  } catch (const std::exception& e) {
    engine::Log::ErrorF("Signal handler {} failed on {}: {}: {}", method->Name(),
                        ReadableTypeName(method->SignalType()), ReadableTypeName(typeid(e)), e.what());
  } catch (...) {
    engine::Log::ErrorF("Signal handler {} failed on {}: unknown exception", method->Name(),
                        ReadableTypeName(method->SignalType()));
  }
}

bool ActualPointerToMethod::IsSame(const engine::Handle<engine::Component>& obj, const SignalMethod& info) const {
  return obj.Slot() == _obj.Slot() && obj.Generation() == _obj.Generation() && _info && _info->Equals(info);
}
