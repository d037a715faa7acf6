#pragma once
// What the auto-save worker reads of its store: the change counter and a copy of the content.
// Both are safe to call from the worker's thread.
#include <cstdint>

#include "persistence/data_source.h"

namespace persistence {

class ISavableContainer {
 public:
  virtual ~ISavableContainer() = default;
  virtual uint64_t SavedTimes() const = 0;
  // A consistent copy: never a mixture of the states before and after a change.
  virtual persistence::DataSource DataSource() const = 0;
};

}  // namespace persistence
