#include "framework/injection/injection_check.h"

#include <fmt/format.h>

#include <set>
#include <string>
#include <typeindex>

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "framework/injection/general_installer.h"
#include "framework/injection/injectables.h"
#include "framework/injection/injected_mono.h"
#include "framework/injection/mono_di.h"
#include "framework/injection/signal_bus.h"
#include "framework/injection/type_helper_extensions.h"
#include "framework/injection/type_names.h"

namespace framework {

namespace {

std::string PathOf(const engine::SceneObject& o) {
  std::string path;
  for (const engine::SceneObject* p = &o; p; p = p->Parent()) path = "/" + p->Name() + path;
  return path;
}

std::string WantedTypeName(const engine::FieldInfo& field) {
  if (const engine::ClassDescriptor* d = TypeHelperExtensions::ElementClass(field)) return d->name;
  if (auto e = TypeHelperExtensions::GetEnumeratedType(field)) return ReadableTypeName(*e);
  // A forward-declared class not registered in this program: read it off Handle<...>.
  std::string name = ReadableTypeName(field.type);
  const std::string prefix = "engine::Handle<";
  if (name.starts_with(prefix) && name.ends_with(">")) name = name.substr(prefix.size(), name.size() - prefix.size() - 1);
  return name;
}

bool Filled(const engine::FieldInfo& field, const std::vector<Injectable>& injectables) {
  for (const Injectable& i : injectables)
    if (i.Fits(field)) return true;
  return false;
}

}  // namespace

std::vector<std::string> CheckInjection(engine::Scene& scene) {
  std::vector<std::string> warnings;
  const engine::ClassDescriptor& injectedMono = engine::Registry::Of<InjectedMono>();

  // The injectables the container will collect on its first lookup, with a stand-in bus.
  const MonoDI* container = scene.FindFirst<MonoDI>(false);
  std::vector<Injectable> injectables;
  if (container) injectables = CollectInjectables(container->GetSceneObject(), std::make_shared<SignalBus>(), false);

  std::set<std::type_index> fired;
  scene.ForEachObject([&](engine::SceneObject& o) {
    for (const auto& c : o.Components())
      for (const engine::ClassDescriptor* d = &c->Descriptor(); d; d = d->base)
        fired.insert(d->fires.begin(), d->fires.end());
  });

  // Records some class of the program fires, whether or not the scene holds one.
  std::set<std::type_index> fireable;
  for (const engine::ClassDescriptor* d : engine::Registry::All()) fireable.insert(d->fires.begin(), d->fires.end());

  bool anyInjected = false;
  std::set<std::pair<std::string, std::string>> reportedHandlers;
  scene.ForEachObject([&](engine::SceneObject& o) {
    for (const auto& c : o.Components()) {
      const engine::ClassDescriptor& type = c->Descriptor();
      const bool injected = type.IsA(injectedMono);
      anyInjected = anyInjected || injected;
      // Only injected components are filled and subscribed by the container.
      if (!injected || !container) continue;
      for (const engine::FieldInfo* f : type.AllFields()) {
        if (!(f->marks & engine::kMarkIn) || Filled(*f, injectables)) continue;
        warnings.push_back(fmt::format("'{}' {}.{}: no injectable of type {} in the scene; the field stays empty",
                                       PathOf(o), type.name, f->name, WantedTypeName(*f)));
      }
      // A handler of a record nothing in the program fires is dead. One whose record only
      // this scene lacks a sender for is reported when it leaves the component cut off from
      // the bus; reusable components that follow part of the flow (the settings panel hears
      // the level start, while only the samples announce a level's end) are not.
      std::set<std::string> seen;
      std::vector<const engine::SubInfo*> unfired;
      bool anyFired = false;
      for (const engine::ClassDescriptor* d = &type; d; d = d->base)
        for (const engine::SubInfo& s : d->subs) {
          if (!seen.insert(s.name).second) continue;
          if (fired.count(s.signalType)) anyFired = true;
          else unfired.push_back(&s);
        }
      for (const engine::SubInfo* s : unfired) {
        if (anyFired && fireable.count(s->signalType)) continue;
        if (!reportedHandlers.emplace(type.name, s->name).second) continue;
        warnings.push_back(fmt::format("{}.{} receives {}, which no component of the scene fires", type.name, s->name,
                                       ReadableTypeName(s->signalType)));
      }
    }
  });
  if (anyInjected && !container)
    warnings.insert(warnings.begin(),
                    "No active MonoDI in the scene: injected components get no injection, subscriptions or start calls");
  return warnings;
}

}  // namespace framework
