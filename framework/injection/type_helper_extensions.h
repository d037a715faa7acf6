#pragma once
// Element types of marked fields, as the injector sees them.
#include <optional>
#include <typeindex>

#include "engine/registry.h"

namespace framework {

class TypeHelperExtensions {
 public:
  // The element type of an array field (std::vector<Handle<E>>); otherwise the first template
  // argument (Handle<E>, std::list<Handle<E>>, std::shared_ptr<E>); otherwise none. A Handle to
  // a forward-declared class has no element type here (see ClassBuilder::ForwardField).
  static std::optional<std::type_index> GetEnumeratedType(const engine::FieldInfo& field);
  // The class descriptor of the element when it is a component, forward-declared ones included.
  static const engine::ClassDescriptor* ElementClass(const engine::FieldInfo& field);
};

}  // namespace framework
