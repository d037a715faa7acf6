#pragma once
// Ticks with a TimeService, keeps the wall-clock time of its last tick in the typed store, and
// tells its handlers how many seconds the game was away when a tick finds a gap of more than one
// second (a pause, a suspension, or a restart, since the stamp persists in the save file).
//
// It registers itself with the service at construction and unregisters when destroyed, so the
// service and the store must outlive it. Handlers are not owned. Handlers are called by an index
// walk over the live list, like TimeService's.
#include <cstdint>
#include <memory>
#include <vector>

#include "persistence/savable_api.h"
#include "runtime/clock.h"
#include "runtime/missing_handler.h"
#include "runtime/time_service.h"
#include "runtime/updater.h"

namespace runtime {

class MissingDetector final : public IUpdater {
 public:
  MissingDetector(persistence::SavableAPI& savableApi, TimeService& timeService, uint16_t saveId,
                  std::shared_ptr<const IClock> clock = std::make_shared<LocalClock>());
  ~MissingDetector() override;
  MissingDetector(const MissingDetector&) = delete;
  MissingDetector& operator=(const MissingDetector&) = delete;

  void Register(IMissingHandler* handler);
  void UnRegister(IMissingHandler* handler);

  void OnUpdate(float deltaTime) override;

 private:
  void FireMissingEvent(double secondsMissing);

  persistence::SavableAPI& _savableApi;
  TimeService& _timeService;
  uint16_t _id;
  std::shared_ptr<const IClock> _clock;
  std::vector<IMissingHandler*> _list;
};

}  // namespace runtime
