#pragma once
// Mesa's drivers keep a few allocations past their own unload, where the leak checker can no
// longer name them and would fail every sanitizer run that opens a context. Calls into the
// driver that allocate (context creation, shader compilation, teardown) run inside one of these;
// it does nothing outside sanitizer builds.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

class DriverAllocationScope {
 public:
  DriverAllocationScope() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
  }
  ~DriverAllocationScope() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }
  DriverAllocationScope(const DriverAllocationScope&) = delete;
  DriverAllocationScope& operator=(const DriverAllocationScope&) = delete;
};

}  // namespace platform
