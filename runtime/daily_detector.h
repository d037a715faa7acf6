#pragma once
// How many days have passed since a reference time stamp kept in the typed store. The count is
// of elapsed 24-hour periods, rounded to the nearest whole number with halves going to the even
// neighbour; it is negative when the clock is earlier than the stamp. The store must outlive
// the detector.
#include <cstdint>

#include "persistence/savable_api.h"
#include "runtime/date_time.h"

namespace runtime {

class DailyDetector {
 public:
  DailyDetector(persistence::SavableAPI& savable, uint16_t saveId) : _savable(savable), _saveId(saveId) {}

  // Without a stored stamp, `now` becomes the reference and the result is 0.
  int32_t GetCurrentDay(DateTime now);
  void SetCurrentDay(DateTime now);

 private:
  persistence::SavableAPI& _savable;
  uint16_t _saveId;
};

// x rounded to the nearest integer, an exact half going to the even neighbour.
float RoundHalfToEven(float x);

}  // namespace runtime
