#pragma once
// Process-wide object pools. Pool<T> keeps one pool per type; PoolWithSO<Q, T> one pool per key
// object within a type, keys compared by identity. Pooled objects implement IPoolObject and are
// told when they go in and come out.
//
// How a pool holds an object: engine objects (components) by weak handle, since the engine owns
// them and a scene change may destroy them while pooled; other objects by shared_ptr, so the pool
// keeps them alive. A pooled object that the engine destroyed is dropped, never handed out.
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"

namespace runtime {

class IPoolObject {
 public:
  virtual ~IPoolObject() = default;
  virtual void OnEnterPool() = 0;
  virtual void OnExitPool() = 0;
};

namespace pool_detail {
template <class T>
struct RefOf {
  using Type = std::shared_ptr<T>;
  static const void* Identity(const Type& r) { return r.get(); }
};
template <class T>
  requires std::is_base_of_v<engine::Object, T>
struct RefOf<T> {
  using Type = engine::Handle<T>;
  // Slot and generation: a destroyed key never matches a newer object in the same slot.
  static std::pair<uint32_t, uint32_t> Identity(const Type& r) { return {r.Slot(), r.Generation()}; }
};

template <class Ref>
bool Alive(const Ref& r) {
  return static_cast<bool>(r);
}

template <class Ref>
void DropDead(std::vector<Ref>& list) {
  std::erase_if(list, [](const Ref& r) { return !Alive(r); });
}
}  // namespace pool_detail

// PoolWithSO.GetFromPool when onMissing handed nothing in for the key.
struct PoolMissingError : std::logic_error {
  using std::logic_error::logic_error;
};

template <class T>
  requires std::is_base_of_v<IPoolObject, T>
class Pool {
 public:
  using Ref = typename pool_detail::RefOf<T>::Type;
  Pool() = delete;

  // The earliest object put in, after its OnExitPool(); with an empty pool, onMissing()'s new
  // object as it is (no OnExitPool()).
  static Ref GetFromPool(const std::function<Ref()>& onMissing) {
    auto& pool = State();
    pool_detail::DropDead(pool);
    if (pool.empty()) return onMissing ? onMissing() : Ref();
    Ref obj = pool.front();
    pool.erase(pool.begin());
    obj->OnExitPool();
    return obj;
  }

  // OnEnterPool() always; stored once however often it is handed in.
  static void SetInPool(const Ref& obj) {
    if (!pool_detail::Alive(obj)) {
      engine::Log::Error("Pool: an empty or destroyed object cannot go into a pool");
      return;
    }
    obj->OnEnterPool();
    auto& pool = State();
    for (const Ref& r : pool)
      if (r == obj) return;
    pool.push_back(obj);
  }

  // Forgets every object without calling anything on them.
  static void ForceClearAll() { State().clear(); }

  static size_t Count() {
    pool_detail::DropDead(State());
    return State().size();
  }

 private:
  static std::vector<Ref>& State() {
    static std::vector<Ref> _pool;
    return _pool;
  }
};

template <class Q, class T>
  requires std::is_base_of_v<IPoolObject, T>
class PoolWithSO {
 public:
  using Ref = typename pool_detail::RefOf<T>::Type;
  using Key = typename pool_detail::RefOf<Q>::Type;
  PoolWithSO() = delete;

  struct PoolObj {
    Key Id;
    std::vector<Ref> List;
  };

  // onMissing returns nothing: it is to make an object and hand it in with SetInPool(id, obj).
  // Throws PoolMissingError when it did not, leaving the pools as onMissing left them.
  static Ref GetFromPool(const Key& id, const std::function<void()>& onMissing) {
    if (!Find(id) && onMissing) onMissing();
    PoolObj* record = Find(id);
    if (!record) throw PoolMissingError("PoolWithSO: no pool for this key, and onMissing handed nothing in");
    pool_detail::DropDead(record->List);
    if (record->List.empty() && onMissing) {
      onMissing();
      record = Find(id);  // onMissing may have added records and moved this one
      if (record) pool_detail::DropDead(record->List);
    }
    if (!record || record->List.empty())
      throw PoolMissingError("PoolWithSO: the pool for this key is empty, and onMissing handed nothing in");
    Ref obj = record->List.front();
    record->List.erase(record->List.begin());
    obj->OnExitPool();
    return obj;
  }

  static void SetInPool(const Key& id, const Ref& obj) {
    if (!pool_detail::Alive(obj)) {
      engine::Log::Error("PoolWithSO: an empty or destroyed object cannot go into a pool");
      return;
    }
    obj->OnEnterPool();
    if (PoolObj* record = Find(id)) {
      for (const Ref& r : record->List)
        if (r == obj) return;
      record->List.push_back(obj);
      return;
    }
    State().push_back(PoolObj{id, {obj}});
  }

  // Forgets every key and object without calling anything on them.
  static void ForceClearAll() { State().clear(); }

  static size_t KeyCount() { return State().size(); }

 private:
  static PoolObj* Find(const Key& id) {
    const auto identity = pool_detail::RefOf<Q>::Identity(id);
    for (PoolObj& r : State())
      if (pool_detail::RefOf<Q>::Identity(r.Id) == identity) return &r;
    return nullptr;
  }
  static std::vector<PoolObj>& State() {
    static std::vector<PoolObj> _pool;
    return _pool;
  }
};

}  // namespace runtime
