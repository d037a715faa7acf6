/*
 * Turns a failed guarded call into one error line in the log. The overloads taking a handle or a
 * type work out the names and pass them to the first, which builds the text and swallows any
 * exception raised on the way.
 */
#include "engine/guard.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene_object.h"

namespace engine::guard_detail {

void LogFailure(std::string_view className, std::string_view hook, std::string_view objectName,
                const char* what) noexcept {
  try {
    std::string line = fmt::format("{} of {}", hook, className.empty() ? std::string_view("?") : className);
    if (!objectName.empty()) line += fmt::format(" on '{}'", objectName);
    line += what ? fmt::format(" failed: {}", what) : std::string(" failed with an exception that is not a std::exception");
    Log::Error(line);
  } catch (...) {
    // Out of memory while reporting: nothing sensible is left to do but go on.
  }
}

void LogFailure(uint32_t slot, uint32_t generation, std::string_view hook, const char* what) noexcept {
  // Looked up again because the failed call may have destroyed its owner; a null result fails both
  // casts and reaches the last branch.
  const Object* o = detail::Resolve(slot, generation);
  if (const auto* c = dynamic_cast<const Component*>(o))
    LogFailure(c->Descriptor().name, hook, c->Name(), what);
  else if (const auto* so = dynamic_cast<const SceneObject*>(o))
    LogFailure("SceneObject", hook, so->Name(), what);
  else
    LogFailure("a destroyed component", hook, {}, what);
}

void LogFailure(const std::type_info& type, std::string_view hook, const char* what) noexcept {
  int status = 0;
  // The demangled name is allocated with malloc, hence free as the deleter; if demangling fails,
  // the raw type name is logged.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  LogFailure(status == 0 && name ? std::string_view(name.get()) : std::string_view(type.name()), hook, {}, what);
}

}  // namespace engine::guard_detail
