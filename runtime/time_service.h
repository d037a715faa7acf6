#pragma once
// Fans one tick out to every registered IUpdater, in registration order (duplicates are
// ticked once per registration). Registrants are not owned: one that goes away first must
// UnRegister itself.
//
// The walk goes by index over the live list and re-reads its length before every step: an
// updater registered during the walk is ticked in the same walk; removing one at or before the
// current index makes the walk skip the element that moves into the freed place.
#include <vector>

#include "runtime/updater.h"

namespace runtime {

class TimeService final {
 public:
  TimeService() = default;
  TimeService(const TimeService&) = delete;
  TimeService& operator=(const TimeService&) = delete;

  void Register(IUpdater* obj);
  // Removes the first occurrence; nothing when absent.
  void UnRegister(IUpdater* obj);
  void UpdateFromMono(float deltaTime);

 private:
  std::vector<IUpdater*> _list;
};

}  // namespace runtime
