#pragma once
// A small example of the pools: space released takes an object (a copy of ObjectTemplate when
// the pool is empty) and hands it back 2 s later.
#include "engine/component.h"
#include "engine/registry.h"
#include "engine/routine.h"
#include "engine/value_codec.h"
#include "runtime/pool.h"

namespace runtime {

class PoolObjectMono : public engine::Component, public IPoolObject {
 public:
  static constexpr std::string_view TypeName = "PoolObjectMono";
  void OnEnterPool() override;  // deactivates its object
  void OnExitPool() override;   // activates it
};

class PoolController : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "PoolController";
  static void Describe(engine::ClassBuilder<PoolController>& c) {
    c.Setting("ObjectTemplate", &PoolController::ObjectTemplate);
  }

  engine::Handle<PoolObjectMono> ObjectTemplate;

  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine DestroyObjectAfterTime(engine::Handle<PoolObjectMono> obj);
};

}  // namespace runtime
