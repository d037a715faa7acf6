/*
 * Turns the marks and Sub entries of a class descriptor into filled fields and bus subscriptions.
 * For a field, one mark is chosen first; In then searches the given injectables, while the other
 * marks query the scene object or the scene. Subscribing and unsubscribing walk the handlers
 * through the same helper, so both cover the same set. The installer keeps no state of its own.
 */
#include "framework/injection/general_installer.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "framework/injection/signal_bus.h"
#include "framework/injection/signal_method.h"
#include "framework/injection/type_helper_extensions.h"

namespace framework {

namespace {

constexpr uint32_t kAnyMark = engine::kMarkIn | engine::kMarkGet | engine::kMarkGetChild | engine::kMarkFind;

// The order of this list decides, not the bit values: a field marked both Find and Get yields Get.
// The loser is not a fallback when the winner finds nothing.
uint32_t FirstMark(uint32_t marks) {
  for (uint32_t m : {engine::kMarkIn, engine::kMarkGet, engine::kMarkGetChild, engine::kMarkFind})
    if (marks & m) return m;
  return 0;
}

void Assign(engine::Component& to, const engine::FieldInfo& field, const std::vector<engine::Component*>& found) {
  // The setter takes engine::Object pointers, so the list is converted first. It is called even
  // when nothing was found, with an empty list.
  std::vector<engine::Object*> objects(found.begin(), found.end());
  field.assignObjects(to, objects);
}

// The Sub handlers of a class, its own first, then its bases'. A base's handler that the class
// lists again with the same name and record (an override) counts once; overloads taking other
// records are handlers of their own.
template <class F>
void ForEachSub(const engine::ClassDescriptor& type, F&& f) {
  // The key pairs name and record type. If a class and its base both list OnHit for record A, the
  // class's entry is visited and the base's is skipped; a base OnHit for record B is still
  // visited.
  std::set<std::pair<std::string_view, std::type_index>> seen;
  for (const engine::ClassDescriptor* d = &type; d; d = d->base)
    for (const engine::SubInfo& s : d->subs)
      if (seen.emplace(s.name, s.signalType).second) f(s);
}

}  // namespace

// A component that no longer exists gives a null pointer and fits nothing, so the search moves on
// to later entries. A list or array field never fits, whatever the entry holds.
bool Injectable::Fits(const engine::FieldInfo& field) const {
  if (field.shape == engine::FieldShape::Handle) {
    const engine::Component* c = component.Get();
    return c && c->Descriptor().handleType == field.type;
  }
  if (field.shape == engine::FieldShape::Shared) return shared.has_value() && shared.type() == field.type;
  return false;
}

void GeneralInstaller::Inject(engine::Component& to, const std::vector<Injectable>& injection) const {
  for (const engine::FieldInfo* field : to.Descriptor().AllFields())
    if (field->marks & kAnyMark) InjectOne(to, *field, injection);
}

void GeneralInstaller::InjectOne(engine::Component& to, const engine::FieldInfo& field,
                                 const std::vector<Injectable>& injection) const {
  const uint32_t mark = FirstMark(field.marks);
  if (mark == engine::kMarkIn) {
    // The first fitting entry wins, so the order of the injectables decides between two components
    // of the same class.
    for (const Injectable& entry : injection) {
      if (!entry.Fits(field)) continue;
      if (field.shape == engine::FieldShape::Shared) {
        field.assignAny(to, entry.shared);
      } else {
        engine::Object* object = entry.component.Get();
        field.assignObjects(to, std::span<engine::Object* const>(&object, 1));
      }
      return;
    }
    return;  // no match: the field keeps its value
  }

  // This check comes after the In branch, which needs no scene lookup and so still fills a
  // destroyed component.
  if (to.Life().destroyed) return;
  if (field.shape == engine::FieldShape::HandleList) {
    engine::Log::Error(mark == engine::kMarkGetChild ? "Not support for list" : "No support for list");
    return;
  }
  const engine::ClassDescriptor* element = TypeHelperExtensions::ElementClass(field);
  const bool many = field.shape == engine::FieldShape::HandleArray;
  if (!element || !field.assignObjects) {
    engine::Log::ErrorF("Field {}.{} is marked for lookup but does not hold components", field.owner->name,
                        field.name);
    return;
  }
  engine::SceneObject& object = to.GetSceneObject();
  std::vector<engine::Component*> found;
  if (mark == engine::kMarkGet) {
    if (many) found = object.GetComponents(*element);
    else if (engine::Component* c = object.GetComponent(*element)) found.push_back(c);
  } else if (mark == engine::kMarkGetChild) {
    // The single form looks at inactive descendants too; the array form only at active ones.
    if (many) found = object.GetComponentsInChildren(*element, false);
    else if (engine::Component* c = object.GetComponentInChildren(*element, true)) found.push_back(c);
  } else {
    engine::Scene& scene = to.GetScene();
    if (many) found = scene.FindAll(*element, false);
    else if (engine::Component* c = scene.FindFirst(*element, false)) found.push_back(c);
  }
  Assign(to, field, found);
}

void GeneralInstaller::SubscribeSignals(SignalBus& signalBus, engine::Component& to) const {
  const engine::Handle<engine::Component> target(&to);
  ForEachSub(to.Descriptor(), [&](const engine::SubInfo& s) {
    signalBus.Sub(s.signalType, target, std::make_shared<const DescribedSignalMethod>(s));
  });
}

void GeneralInstaller::UnSubscribeSignals(SignalBus& signalBus, engine::Component& to) const {
  const engine::Handle<engine::Component> target(&to);
  // The method passed here is a fresh one, not the pointer stored when subscribing, so the two
  // have to be matched by equality, not by address.
  ForEachSub(to.Descriptor(), [&](const engine::SubInfo& s) {
    signalBus.UnSub(s.signalType, target, DescribedSignalMethod(s));
  });
}

}  // namespace framework
