#include "runtime/time_service_mono.h"

#include "engine/engine.h"

void TimeServiceMono::Update() { _timeService.UpdateFromMono(GetEngine().GetTime().deltaTime); }
