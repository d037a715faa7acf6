/*
 * Stores class descriptors for the whole process and finds them, their fields and their methods by
 * name. Registry::Build passes a descriptor to Insert before Describe fills it, so later additions
 * show through the stored object. Member searches climb the base chain, while AllFields flattens
 * it and caches the result.
 */
#include "engine/registry.h"

#include <string_view>
#include <unordered_map>

namespace engine {
namespace {
// Names hashed as views, so that a look-up by a name read from scene data makes no string.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
struct Store {
  std::vector<std::unique_ptr<ClassDescriptor>> all;
  // These pointers survive growth of `all`, since each descriptor has its own heap allocation.
  std::unordered_map<std::string, const ClassDescriptor*, NameHash, std::equal_to<>> byName;
};
Store& TheStore() {
  static Store s;
  return s;
}
}  // namespace

ClassDescriptor& Registry::Insert(std::unique_ptr<ClassDescriptor> d) {
  Store& s = TheStore();
  // Must run before the move empties d. A repeated name then finds the newer descriptor; both stay
  // in `all`.
  s.byName[d->name] = d.get();
  s.all.push_back(std::move(d));
  return *s.all.back();
}

const ClassDescriptor* Registry::Find(std::string_view name) {
  Store& s = TheStore();
  auto it = s.byName.find(name);
  return it == s.byName.end() ? nullptr : it->second;
}

std::vector<const ClassDescriptor*> Registry::All() {
  std::vector<const ClassDescriptor*> out;
  for (const auto& d : TheStore().all) out.push_back(d.get());
  return out;
}

const FieldInfo* ClassDescriptor::FindField(std::string_view fieldName) const {
  // The nearest class wins, so a derived field hides a base field of the same name.
  for (const ClassDescriptor* d = this; d; d = d->base)
    for (const auto& f : d->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

const MethodInfo* ClassDescriptor::FindMethod(std::string_view methodName) const {
  for (const ClassDescriptor* d = this; d; d = d->base)
    for (const auto& m : d->methods)
      if (m.name == methodName) return &m;
  return nullptr;
}

const std::vector<const FieldInfo*>& ClassDescriptor::AllFields() const {
  size_t count = 0;
  for (const ClassDescriptor* d = this; d; d = d->base) count += d->fields.size();
  // With 2 base fields and 3 own the count is 5; adding one gives 6 and rebuilds, replacing
  // pointers that growth of `fields` may have invalidated.
  if (count == _allFieldsCount && _allFieldsOf == this) return _allFields;
  std::vector<const ClassDescriptor*> chain;
  for (const ClassDescriptor* d = this; d; d = d->base) chain.push_back(d);
  _allFields.clear();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const auto& f : (*it)->fields) _allFields.push_back(&f);
  _allFieldsCount = count;
  _allFieldsOf = this;
  return _allFields;
}

}  // namespace engine
