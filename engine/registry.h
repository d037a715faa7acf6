#pragma once
// Class descriptors and the registry: the only reflection the engine has. Each component class
// has one static Describe(ClassBuilder<T>&) next to it that lists, through member pointers, its
// settings (loaded from scene data and copied by Instantiate), its marked fields (for injection),
// its Sub handlers (for the signal bus) and the methods that buttons and event lists may call.
// Names as strings meet code only here, when scene data is resolved at load. The JSON library is
// only declared here: a file whose Describe lists settings includes engine/value_codec.h.
#include <any>
#include <functional>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/transform.h"
#include "engine/value_codec_fwd.h"

namespace engine {

// Field marks used by the injection container. A field may carry several.
enum FieldMark : uint32_t {
  kMarkIn = 1u << 0,
  kMarkGet = 1u << 1,
  kMarkGetChild = 1u << 2,
  kMarkFind = 1u << 3,
};

// How a field holds its value, as the injector needs to know it.
enum class FieldShape {
  Value,        // anything else
  Handle,       // Handle<T>
  HandleArray,  // std::vector<Handle<T>>: the engine's array
  HandleList,   // std::list<Handle<T>>: the generic list, which injection refuses
  Shared,       // std::shared_ptr<T> to a plain (non-component) object
};

struct ClassDescriptor;

struct FieldInfo {
  std::string name;
  const ClassDescriptor* owner = nullptr;
  uint32_t marks = 0;
  bool isSetting = false;
  std::type_index type = typeid(void);         // declared type of the field
  FieldShape shape = FieldShape::Value;
  std::type_index elementType = typeid(void);  // T of Handle<T>, vector/list of Handle<T>, shared_ptr<T>
  const ClassDescriptor* (*elementClass)() = nullptr;  // descriptor of T when T is a component

  std::function<void(Component&, const nlohmann::json&, LoadContext&, const std::string& jsonPath)> load;
  std::function<void(const Component& from, Component& to, const CopyContext&)> copy;
  // Handle fields: the first object (or none); array fields: all of them. Objects must be T.
  std::function<void(Component&, std::span<Object* const>)> assignObjects;
  // Shared fields: writes the value when the any holds exactly shared_ptr<T>; false otherwise.
  std::function<bool(Component&, const std::any&)> assignAny;
  // The field's current value as a std::any (Handle<T>, vector<Handle<T>>, shared_ptr<T>, ...).
  std::function<std::any(const Component&)> read;
};

struct MethodInfo {
  std::string name;
  const ClassDescriptor* owner = nullptr;
  // Scene event lists call a method with no argument or with one argument from the data.
  std::function<void(Component&, const nlohmann::json* argument)> invoke;
  bool takesArgument = false;
};

struct SubInfo {
  std::string name;
  const ClassDescriptor* owner = nullptr;
  std::type_index signalType = typeid(void);  // exact declared type of the one parameter
  // Calls the handler on the component with a copy of *signal (which must be signalType).
  std::function<void(Component&, const void* signal)> call;
  // Whether *pointer, a member function pointer of the given type, is this handler: so code that
  // names the method itself can find the subscription the installer made from this entry.
  std::function<bool(const std::type_info& type, const void* pointer)> isMethod;
};

struct ClassDescriptor {
  std::string name;
  std::type_index type = typeid(void);
  // typeid(Handle<T>): names the class where T itself is only forward-declared (typeid(T) needs a
  // complete type, Handle<T> does not), so a forward-declared Handle field can still be matched.
  std::type_index handleType = typeid(void);
  const ClassDescriptor* base = nullptr;
  uint32_t hooks = 0;
  bool isAbstract = false;
  bool isTransform = false;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;    // declared in this class, in declaration order
  std::vector<MethodInfo> methods;  // scene-callable
  std::vector<SubInfo> subs;        // signal handlers, in declaration order
  std::vector<const ClassDescriptor* (*)()> required;  // components this one needs on its object
  std::vector<std::type_index> fires;  // signal record types this class fires (checks only)

  bool IsA(const ClassDescriptor& other) const {
    for (const ClassDescriptor* d = this; d; d = d->base)
      if (d == &other) return true;
    return false;
  }
  // Searches this class and its bases.
  const FieldInfo* FindField(std::string_view fieldName) const;
  const MethodInfo* FindMethod(std::string_view methodName) const;
  // Every field of the class and its bases, base classes first (made once, on first use after
  // the classes were described, and again only if a class of the chain gained fields).
  const std::vector<const FieldInfo*>& AllFields() const;

 private:
  mutable std::vector<const FieldInfo*> _allFields;
  mutable size_t _allFieldsCount = SIZE_MAX;
  mutable const ClassDescriptor* _allFieldsOf = nullptr;  // a copied descriptor makes its own
};

template <class T>
class ClassBuilder;

class Registry {
 public:
  // The descriptor of T, registered on first use under T::TypeName.
  template <class T>
  static const ClassDescriptor& Of();
  static const ClassDescriptor* Find(std::string_view name);
  static std::vector<const ClassDescriptor*> All();

 private:
  template <class T>
  static const ClassDescriptor& Build();
  static ClassDescriptor& Insert(std::unique_ptr<ClassDescriptor> d);
};

namespace detail {
template <class T>
struct HandleTraits : std::false_type {};
template <class T>
struct HandleTraits<Handle<T>> : std::true_type { using Element = T; };

template <class T>
struct VectorOfHandles : std::false_type {};
template <class T>
struct VectorOfHandles<std::vector<Handle<T>>> : std::true_type { using Element = T; };

template <class T>
struct ListOfHandles : std::false_type {};
template <class T>
struct ListOfHandles<std::list<Handle<T>>> : std::true_type { using Element = T; };

template <class T>
struct SharedTraits : std::false_type {};
template <class T>
struct SharedTraits<std::shared_ptr<T>> : std::true_type { using Element = T; };

template <class T>
const ClassDescriptor* DescriptorIfComponent() {
  if constexpr (std::is_base_of_v<Component, T>) return &Registry::Of<T>();
  else return nullptr;
}
}  // namespace detail

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassDescriptor& d) : _d(d) {}

  template <class B>
  ClassBuilder& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
    _d.base = &Registry::Of<B>();
    return *this;
  }

  template <class R>
  ClassBuilder& Require() {
    _d.required.push_back([]() -> const ClassDescriptor* { return &Registry::Of<R>(); });
    return *this;
  }

  // Declares that the class fires signal records of type S (read by scene checks).
  template <class S>
  ClassBuilder& Fires() {
    _d.fires.push_back(typeid(S));
    return *this;
  }

  // A marked Handle<E> field whose E is only forward-declared here (it lives in a higher layer).
  // E is then known by the identity of Handle<E> (FieldInfo::type, matched against
  // ClassDescriptor::handleType); elementType stays void and elementClass null.
  template <class E, class C>
  ClassBuilder& ForwardField(std::string name, Handle<E> C::*member, uint32_t marks) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.owner = &_d;
    f.marks = marks;
    f.type = typeid(Handle<E>);
    f.shape = FieldShape::Handle;
    f.assignObjects = [member](Component& c, std::span<Object* const> objs) {
      static_cast<C&>(static_cast<T&>(c)).*member =
          Handle<E>::FromKnownObject(objs.empty() ? nullptr : objs.front());
    };
    f.read = [member](const Component& c) {
      return std::any(static_cast<const C&>(static_cast<const T&>(c)).*member);
    };
    _d.fields.push_back(std::move(f));
    return *this;
  }

  // Calls fn on the component after scene data or a copy wrote one of the settings declared so
  // far: for classes that keep caches derived from their settings.
  template <class C>
  ClassBuilder& AfterSettingWritten(void (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    for (FieldInfo& f : _d.fields) {
      if (f.load) {
        f.load = [inner = std::move(f.load), fn](Component& c, const nlohmann::json& j, LoadContext& ctx,
                                                 const std::string& jsonPath) {
          struct After {
            Component& c;
            void (C::*fn)();
            ~After() { (static_cast<C&>(static_cast<T&>(c)).*fn)(); }
          } after{c, fn};
          inner(c, j, ctx, jsonPath);
        };
      }
      if (f.copy) {
        f.copy = [inner = std::move(f.copy), fn](const Component& from, Component& to, const CopyContext& ctx) {
          inner(from, to, ctx);
          (static_cast<C&>(static_cast<T&>(to)).*fn)();
        };
      }
    }
    return *this;
  }

  // A setting: loaded from scene data and copied by Instantiate.
  template <class F, class C>
  ClassBuilder& Setting(std::string name, F C::*member) {
    return AddField(std::move(name), member, 0, true);
  }
  // A marked field (In, Get, GetChild, Find); also a setting when asked.
  template <class F, class C>
  ClassBuilder& Field(std::string name, F C::*member, uint32_t marks, bool isSetting = false) {
    return AddField(std::move(name), member, marks, isSetting);
  }

  // A method that scene event lists (buttons) may call.
  template <class C>
  ClassBuilder& Method(std::string name, void (C::*m)()) {
    static_assert(std::is_base_of_v<C, T>);
    MethodInfo mi;
    mi.name = std::move(name);
    mi.owner = &_d;
    mi.invoke = [m](Component& c, const nlohmann::json*) { (static_cast<T&>(c).*m)(); };
    _d.methods.push_back(std::move(mi));
    return *this;
  }
  template <class C, class A>
  ClassBuilder& Method(std::string name, void (C::*m)(A)) {
    static_assert(std::is_base_of_v<C, T>);
    using V = std::decay_t<A>;
    MethodInfo mi;
    mi.name = std::move(name);
    mi.owner = &_d;
    mi.takesArgument = true;
    mi.invoke = [m](Component& c, const nlohmann::json* arg) {
      V v{};
      if (arg) {
        LoadContext ctx;
        ValueCodec<V>::Load(v, *arg, ctx, "argument");
      }
      (static_cast<T&>(c).*m)(v);
    };
    _d.methods.push_back(std::move(mi));
    return *this;
  }

  // A signal handler: one parameter, whose declared type is the record it receives.
  template <class C, class S>
  ClassBuilder& Sub(std::string name, void (C::*m)(S)) {
    static_assert(std::is_base_of_v<C, T>);
    using Record = std::remove_cvref_t<S>;
    SubInfo si;
    si.name = std::move(name);
    si.owner = &_d;
    si.signalType = typeid(Record);
    si.call = [m](Component& c, const void* signal) {
      Record copy = *static_cast<const Record*>(signal);  // each handler gets its own copy
      (static_cast<C&>(static_cast<T&>(c)).*m)(copy);
    };
    si.isMethod = [m](const std::type_info& type, const void* pointer) {
      return type == typeid(m) && *static_cast<const decltype(m)*>(pointer) == m;
    };
    _d.subs.push_back(std::move(si));
    return *this;
  }

 private:
  template <class F, class C>
  ClassBuilder& AddField(std::string name, F C::*member, uint32_t marks, bool isSetting) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.owner = &_d;
    f.marks = marks;
    f.isSetting = isSetting;
    f.type = typeid(F);
    auto field = [member](Component& c) -> F& { return static_cast<C&>(static_cast<T&>(c)).*member; };
    auto cfield = [member](const Component& c) -> const F& {
      return static_cast<const C&>(static_cast<const T&>(c)).*member;
    };
    if constexpr (detail::HandleTraits<F>::value) {
      using E = typename detail::HandleTraits<F>::Element;
      f.shape = FieldShape::Handle;
      f.elementType = typeid(E);
      f.elementClass = &detail::DescriptorIfComponent<E>;
      f.assignObjects = [field](Component& c, std::span<Object* const> objs) {
        field(c) = objs.empty() ? Handle<E>() : Handle<E>(dynamic_cast<E*>(objs.front()));
      };
    } else if constexpr (detail::VectorOfHandles<F>::value) {
      using E = typename detail::VectorOfHandles<F>::Element;
      f.shape = FieldShape::HandleArray;
      f.elementType = typeid(E);
      f.elementClass = &detail::DescriptorIfComponent<E>;
      f.assignObjects = [field](Component& c, std::span<Object* const> objs) {
        F v;
        v.reserve(objs.size());
        for (Object* o : objs) v.emplace_back(dynamic_cast<E*>(o));
        field(c) = std::move(v);
      };
    } else if constexpr (detail::ListOfHandles<F>::value) {
      using E = typename detail::ListOfHandles<F>::Element;
      f.shape = FieldShape::HandleList;
      f.elementType = typeid(E);
      f.elementClass = &detail::DescriptorIfComponent<E>;
    } else if constexpr (detail::SharedTraits<F>::value) {
      using E = typename detail::SharedTraits<F>::Element;
      f.shape = FieldShape::Shared;
      f.elementType = typeid(E);
      f.assignAny = [field](Component& c, const std::any& a) {
        if (const F* p = std::any_cast<F>(&a)) {
          field(c) = *p;
          return true;
        }
        return false;
      };
    }
    if constexpr (std::is_copy_constructible_v<F>) {
      f.read = [cfield](const Component& c) { return std::any(cfield(c)); };
    }
    if (isSetting) {
      f.load = [field](Component& c, const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
        ValueCodec<F>::Load(field(c), j, ctx, path);
      };
      f.copy = [field, cfield](const Component& from, Component& to, const CopyContext& ctx) {
        F& dst = field(to);
        dst = cfield(from);
        ValueCodec<F>::Remap(dst, ctx);
      };
    }
    _d.fields.push_back(std::move(f));
    return *this;
  }

  ClassDescriptor& _d;
};

template <class T>
const ClassDescriptor& Registry::Of() {
  static const ClassDescriptor& d = Build<T>();
  return d;
}

template <class T>
const ClassDescriptor& Registry::Build() {
  static_assert(std::is_base_of_v<Component, T>, "only components have descriptors");
  auto d = std::make_unique<ClassDescriptor>();
  d->name = std::string(T::TypeName);
  d->type = typeid(T);
  d->handleType = typeid(Handle<T>);
  d->isAbstract = std::is_abstract_v<T>;
  d->isTransform = std::is_base_of_v<Transform, T>;
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    d->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  }
  if constexpr (!std::is_same_v<T, Component>) {
    d->hooks = HookMaskOf<T>();
  }
  ClassDescriptor& stored = Insert(std::move(d));
  if constexpr (requires(ClassBuilder<T>& b) { T::Describe(b); }) {
    // Only a Describe declared by T itself describes T; an inherited one belongs to the base.
    if constexpr (std::is_same_v<decltype(&T::Describe), void (*)(ClassBuilder<T>&)>) {
      ClassBuilder<T> b(stored);
      T::Describe(b);
    }
  }
  if (!stored.base && !std::is_same_v<T, Component>) stored.base = &Of<Component>();
  return stored;
}

}  // namespace engine

namespace engine {
class SceneObject;
template <class T>
const ClassDescriptor* ReferenceTypeOf() {
  if constexpr (std::is_same_v<T, SceneObject>) return nullptr;
  else return &Registry::Of<T>();
}
}  // namespace engine
