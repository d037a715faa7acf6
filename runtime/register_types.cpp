/*
 * Names the runtime's component classes to the engine's registry one by one; a class added to the
 * runtime needs its own line here for this call to cover it.
 */
#include "runtime/register_types.h"

#include "engine/registry.h"
#include "runtime/pool_sample.h"
#include "runtime/state_machine.h"
#include "runtime/time_service_mono.h"
#include "runtime/wait_system.h"

namespace runtime {

void RegisterRuntimeTypes() {
  engine::Registry::Of<WaitSystem>();
  engine::Registry::Of<State>();
  engine::Registry::Of<StateMachine>();
  engine::Registry::Of<PoolObjectMono>();
  engine::Registry::Of<PoolController>();
  engine::Registry::Of<TimeServiceMono>();
}

}  // namespace runtime
