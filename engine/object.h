#pragma once
// Engine objects and the weak handles that refer to them.
//
// Every scene object and component is an Object with a slot in the process-wide object table. A
// Handle holds the slot index and its generation: when the object is destroyed the slot's
// generation moves on, so every old handle reads as empty and can never dangle. Two empty handles
// are equal (the engine's object equality).
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  // Scene objects and components come and go during play (a flying icon for every pickup):
  // their memory comes from the block pool (engine/block_pool.h) and is used again, so that
  // steady play does not reach the heap.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size) noexcept;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t Slot() const { return _slot; }
  uint32_t Generation() const { return _generation; }
  // Unique for the life of the process.
  uint64_t InstanceId() const { return (static_cast<uint64_t>(_generation) << 32) | _slot; }

 private:
  uint32_t _slot;
  uint32_t _generation;
};

namespace detail {
// The object table as handles read it (object.cpp keeps it): inline, because every handle read
// in every system goes through it.
struct SlotEntry {
  Object* object = nullptr;
  uint32_t generation = 0;  // odd while the slot holds a live object
};
extern const SlotEntry* g_slots;
extern uint32_t g_slotCount;
// Live object at (slot, generation), or nullptr.
inline Object* Resolve(uint32_t slot, uint32_t generation) {
  if (slot >= g_slotCount) return nullptr;
  const SlotEntry& e = g_slots[slot];
  return e.generation == generation ? e.object : nullptr;
}
}  // namespace detail

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) {
    if (target) {
      _slot = target->Slot();
      _generation = target->Generation();
    }
  }
  template <class U>
    requires std::is_base_of_v<T, U> && (!std::is_same_v<T, U>)
  Handle(const Handle<U>& other) : Handle(other.Get()) {}

  // A handle to an object the caller already knows to be a T, for code where T is only
  // forward-declared (a field typed by a class of a higher layer) and the conversion from T*
  // cannot be compiled.
  static Handle FromKnownObject(const Object* target) {
    Handle h;
    if (target) {
      h._slot = target->Slot();
      h._generation = target->Generation();
    }
    return h;
  }

  T* Get() const {
    if (_generation == 0) return nullptr;
    return static_cast<T*>(detail::Resolve(_slot, _generation));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsAlive() const { return Get() != nullptr; }

  // The engine's equality: same live target, or both empty/destroyed.
  template <class U>
  bool operator==(const Handle<U>& other) const {
    const Object* a = Get();
    const Object* b = other.Get();
    return a == b;
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  uint32_t Slot() const { return _slot; }
  uint32_t Generation() const { return _generation; }

 private:
  uint32_t _slot = 0;
  uint32_t _generation = 0;  // 0: never set
};

// Handle of a dynamic type, empty when the target is not a T.
template <class T, class U>
Handle<T> HandleCast(const Handle<U>& h) {
  return Handle<T>(dynamic_cast<T*>(h.Get()));
}

// Number of live engine objects (tests use it to prove that nothing leaked).
size_t LiveObjectCount();

}  // namespace engine
