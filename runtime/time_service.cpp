/*
 * Keeps updaters as plain pointers in call order; Register does not look for duplicates, so an
 * updater registered twice takes two UnRegister calls to silence.
 */
#include "runtime/time_service.h"

#include <algorithm>

namespace runtime {

void TimeService::Register(IUpdater* obj) { _list.push_back(obj); }

void TimeService::UnRegister(IUpdater* obj) {
  const auto it = std::find(_list.begin(), _list.end(), obj);
  if (it != _list.end()) _list.erase(it);
}

void TimeService::UpdateFromMono(float deltaTime) {
  for (size_t i = 0; i < _list.size(); ++i) {
    IUpdater* updater = _list[i];  // the call may change the list
    updater->OnUpdate(deltaTime);
  }
}

}  // namespace runtime
