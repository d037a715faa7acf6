/*
 * Answers from a field's registered description what its elements are, as a C++ type or as a
 * component descriptor.
 */
#include "framework/injection/type_helper_extensions.h"

namespace framework {

std::optional<std::type_index> TypeHelperExtensions::GetEnumeratedType(const engine::FieldInfo& field) {
  // An elementType of void marks a field with no known element.
  if (field.shape == engine::FieldShape::Value || field.elementType == typeid(void)) return std::nullopt;
  return field.elementType;
}

const engine::ClassDescriptor* TypeHelperExtensions::ElementClass(const engine::FieldInfo& field) {
  // The field's own getter wins; the registry scan is the fallback, for handles only.
  if (field.elementClass) return field.elementClass();
  if (field.shape != engine::FieldShape::Handle) return nullptr;
  // A forward-declared element: the class registered with this field's handle type.
  for (const engine::ClassDescriptor* d : engine::Registry::All())
    if (d->handleType == field.type) return d;
  return nullptr;
}

}  // namespace framework
