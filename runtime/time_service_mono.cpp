/*
 * Passes the frame's deltaTime to the service this component holds.
 */
#include "runtime/time_service_mono.h"

#include "engine/engine.h"

namespace runtime {

void TimeServiceMono::Update() { _timeService.UpdateFromMono(GetEngine().GetTime().deltaTime); }

}  // namespace runtime
