/*
 * Measures absence by the clock alone; deltaTime is ignored. A tick reads the stamp the previous
 * tick saved, reports the gap if it is long enough, then saves the new stamp for the next tick.
 */
#include "runtime/missing_detector.h"

#include <algorithm>
#include <utility>

namespace runtime {

using persistence::SavableAPI;

MissingDetector::MissingDetector(SavableAPI& savableApi, TimeService& timeService, uint16_t saveId,
                                 std::shared_ptr<const IClock> clock)
    : _savableApi(savableApi), _timeService(timeService), _id(saveId), _clock(std::move(clock)) {
  _timeService.Register(this);
}

// The service keeps plain pointers; leaving it registered would make its next tick call freed
// memory.
MissingDetector::~MissingDetector() { _timeService.UnRegister(this); }

void MissingDetector::Register(IMissingHandler* handler) { _list.push_back(handler); }

void MissingDetector::UnRegister(IMissingHandler* handler) {
  const auto it = std::find(_list.begin(), _list.end(), handler);
  if (it != _list.end()) _list.erase(it);
}

void MissingDetector::OnUpdate(float deltaTime) {
  const DateTime now = _clock->Now();
  // With nothing stored yet, the fallback is the current time, so the gap is 0 and a first run
  // reports no absence.
  const int64_t stored = _savableApi.GetLong(_id, now.Ticks);
  const double gap =
      static_cast<double>(TicksBetween(stored, now.Ticks)) / static_cast<double>(DateTime::TicksPerSecond);
  // The limit is exclusive: a gap of exactly 1.0 stays silent, while 1.5 reaches the handlers as
  // 1.5.
  if (gap > 1.0) FireMissingEvent(gap);
  _savableApi.SaveLong(_id, now.Ticks);
}

void MissingDetector::FireMissingEvent(double secondsMissing) {
  for (size_t i = 0; i < _list.size(); ++i) {
    IMissingHandler* handler = _list[i];  // the call may change the list
    handler->OnMissing(secondsMissing);
  }
}

}  // namespace runtime
