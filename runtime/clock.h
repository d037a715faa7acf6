#pragma once
// The device's local wall clock, behind an interface so tests can set the time.
#include "runtime/date_time.h"

namespace runtime {

class IClock {
 public:
  virtual ~IClock() = default;
  virtual DateTime Now() const = 0;
};

// The system clock shifted by the local time zone's current offset.
class LocalClock final : public IClock {
 public:
  DateTime Now() const override;
};

}  // namespace runtime
