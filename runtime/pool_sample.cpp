/*
 * Cycles objects through the pool shared by type: releasing space takes one out, and a routine on
 * the controller puts it back, with activation following the pool hooks.
 */
#include "runtime/pool_sample.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace runtime {

void PoolObjectMono::OnEnterPool() { GetSceneObject().SetActive(false); }
void PoolObjectMono::OnExitPool() { GetSceneObject().SetActive(true); }

void PoolController::Update() {
  if (!GetEngine().GetInput().GetKeyUp("space")) return;
  engine::Handle<PoolObjectMono> obj = Pool<PoolObjectMono>::GetFromPool([this]() -> engine::Handle<PoolObjectMono> {
    if (!ObjectTemplate) {
      engine::Log::Error("PoolController: ObjectTemplate is not set");
      return {};
    }
    engine::SceneObject* copy = GetEngine().Instantiate(ObjectTemplate->GetSceneObject());
    return copy->GetComponent<PoolObjectMono>();
  });
  // Without a template the pool's result is empty, so there is nothing to return later.
  if (obj) StartRoutine(DestroyObjectAfterTime(obj));
}

void PoolController::OnDestroy() { Pool<PoolObjectMono>::ForceClearAll(); }

engine::Routine PoolController::DestroyObjectAfterTime(engine::Handle<PoolObjectMono> obj) {
  co_await engine::WaitForSeconds(2);
  // An object destroyed during the wait is logged and not stored.
  Pool<PoolObjectMono>::SetInPool(obj);
}

}  // namespace runtime
